/*
 * Runs an HTTP request synchronously by turning a local event loop on the calling thread. run()
 * walks the redirections, askOnce() chooses proxy or addresses for each hop, and ask() sends a
 * single request whose signals fill an Answer and the shared body_. Time limits, cancelling and
 * unusable bodies set flags that stopped() joins; each level tests it, so a stop unwinds to run(),
 * which turns flags, status and error into one FetchResult. The flags are never reset, so a
 * Transfer serves a single run().
 */
#include "qtnetwork/network_fetch.h"

#include "files/user_folders.h"
#include "memory/memory_advice.h"
#include "net/body_inflater.h"
#include "net/proxy_setting.h"
#include "net/service_address.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>

namespace mirvel {

namespace {

constexpr int kMaxRedirects = 10;
constexpr int kMaxCookies = 32;
constexpr int kCancelCheckMs = 50;

// A 302 has its body read only when it came without a Location; with one, run() follows it
// instead.
bool bodyWanted(long status) {
    return status == 200 || status == 302;
}

bool isLocal(const QHostAddress& address) {
    sockaddr_storage storage{};
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        // toIPv4Address() gives host byte order while sin_addr holds network order; without htonl
        // the loopback address would be byte-reversed on a little-endian machine and not be
        // recognised as local. The IPv6 bytes below are in network order already.
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
    }
    return isLocalAddress(reinterpret_cast<const sockaddr*>(&storage));
}

bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A missing port counts as the scheme's default, so an https URL without a port matches one with
// 443. A change from http to https on the same host is a different origin, and the login is then
// not sent.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

// "Set-Cookie: name=value; Path=/" gives "name=value"; QtNetwork joins the
// answer's Set-Cookie lines with line feeds.
std::vector<std::string> cookiesOf(const QNetworkReply& reply) {
    std::vector<std::string> cookies;
    for (const QByteArray& line : reply.rawHeader("Set-Cookie").split('\n')) {
        const QByteArray cookie = line.left(line.indexOf(';')).trimmed();
        // Cookies of 4096 bytes or more, and those after the 32nd, are dropped silently; the fetch
        // itself goes on.
        if (!cookie.isEmpty() && cookie.size() < 4096 && cookies.size() < kMaxCookies)
            cookies.push_back(cookie.toStdString());
    }
    return cookies;
}

// The connection faults a student can do something about, in words; the
// rest in the transport's own.
std::string failureDetail(QNetworkReply::NetworkError error, const QString& text) {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return "Servername unbekannt";
    case QNetworkReply::ConnectionRefusedError:
        return "Verbindung abgelehnt";
    case QNetworkReply::UnknownNetworkError:
        return "Netz nicht erreichbar";
    default:
        return text.toStdString();
    }
}

// These faults have two effects: askOnce() goes on to the host's next address, and run() reports
// NoConnection if none of them answered.
bool isConnectionFault(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::ConnectionRefusedError ||
           error == QNetworkReply::HostNotFoundError || error == QNetworkReply::UnknownNetworkError;
}

// One fetch with its redirections: the event loop of the calling thread
// turns until the final answer came, the time is up or the caller calls it
// off. Every host is resolved here and connected to by its address, so that
// the fetch knows where it went and can refuse the local network.
class Transfer {
public:
    Transfer(const FetchLimits& limits, const FetchScope& scope) : limits_(limits), scope_(scope) {
        // Redirections are followed by run() itself, so that each new host passes through the
        // proxy choice, the address check and the login check.
        manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        total_.setSingleShot(true);
        phase_.setSingleShot(true);
        QObject::connect(&total_, &QTimer::timeout, &loop_, [this] {
            timedOut_ = true;
            loop_.quit();
        });
        QObject::connect(&phase_, &QTimer::timeout, &loop_, [this] {
            timedOut_ = true;
            loop_.quit();
        });
        // The flag raises no event when another thread sets it, so a timer looks at it; a cancel
        // is noticed after about 50 ms while the loop turns.
        if (scope_.cancelled) {
            QObject::connect(&cancelCheck_, &QTimer::timeout, &loop_, [this] {
                if (scope_.cancelled->load()) {
                    cancelled_ = true;
                    loop_.quit();
                }
            });
            cancelCheck_.start(kCancelCheckMs);
        }
        // Started once, so this limit spans the name lookups, addresses and redirections together,
        // while phase_ is started anew for each wait.
        total_.start(std::chrono::seconds(limits_.totalSeconds));
    }

    FetchResult run(const FetchRequest& request);

private:
    // status stays 0 until a response head has arrived. redirect is filled only by a redirection
    // status that brings a Location.
    struct Answer {
        long status = 0;
        QUrl redirect;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        bool finished = false;
    };

    // A quit() that comes while no loop is running has no effect on the next exec(), so the waits
    // test these flags before turning the loop again.
    bool stopped() const { return timedOut_ || cancelled_ || tooBig_ || unreadable_; }
    std::optional<QList<QHostAddress>> resolve(const QString& host);
    Answer askOnce(const QUrl& url, const QByteArray& method, bool& refused);
    // Asks `address` where given, else whoever the proxy reaches.
    Answer ask(const QUrl& url, const std::optional<QHostAddress>& address,
               const QByteArray& method);
    void readHead(QNetworkReply& reply, Answer& answer);
    void readBody(QNetworkReply& reply);
    void waitForConnection() { phase_.start(std::chrono::seconds(limits_.connectSeconds)); }
    void waitForData() { phase_.start(std::chrono::seconds(limits_.stallSeconds)); }

    FetchLimits limits_;
    FetchScope scope_;
    QNetworkAccessManager manager_;
    QEventLoop loop_;
    QTimer total_, phase_, cancelCheck_;
    bool timedOut_ = false, cancelled_ = false, tooBig_ = false, unreadable_ = false;
    std::unique_ptr<BodyInflater> inflater_;
    // Of the answer that came last: each redirection begins anew.
    std::vector<std::string> cookies_;
    std::string contentType_;
    std::string body_;
    QByteArray login_;
    QUrl loginOrigin_;
    QByteArray postBody_, postType_, cookie_;
    // The address of the last direct attempt. It stays null when a proxy was used, and localPeer
    // is then false.
    QHostAddress peer_;
};

// Gives nothing when the fetch was stopped before the lookup answered, but an empty list when the
// lookup failed. askOnce() needs the difference: the first is explained by a flag, the second
// means an unknown host.
std::optional<QList<QHostAddress>> Transfer::resolve(const QString& host) {
    if (QHostAddress literal; literal.setAddress(host))
        return QList<QHostAddress>{literal};
    std::optional<QList<QHostAddress>> found;
    // Dies with this call, so an answer that arrives after a stop can no longer write to found,
    // which lives on this stack.
    QObject context;
    waitForConnection();
    const int id = QHostInfo::lookupHost(host, &context, [&](const QHostInfo& info) {
        found = info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
        loop_.quit();
    });
    while (!found && !stopped())
        loop_.exec();
    if (!found)
        QHostInfo::abortHostLookup(id);
    return found;
}

Transfer::Answer Transfer::ask(const QUrl& url, const std::optional<QHostAddress>& address,
                               const QByteArray& method) {
    // The URL carries the chosen address, so QtNetwork makes no second lookup that could lead
    // elsewhere than the address askOnce() checked. The name goes along in the Host header: port
    // 8080 in the URL gives "name:8080", no port just the name.
    QUrl pinned = url;
    if (address)
        pinned.setHost(address->toString());
    QNetworkRequest request(pinned);
    if (address) {
        QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
        if (url.port() != -1)
            host += ':' + QByteArray::number(url.port());
        request.setRawHeader("Host", host);
        // The certificate is issued for the name; without this line TLS would check it against the
        // numeric address.
        request.setPeerVerifyName(url.host());
    }
    // The Host header above speaks for the name; HTTP/2 would name the address.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Keeps the manager's cookie jar out: the request carries just the caller's cookie_, and the
    // answer's cookies are collected by cookiesOf().
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Inflated here, not by Qt 6.4, which loses the end of a body that
    // compressed very well (64 MB of one letter came as 60) and knows no
    // bound for what it unpacks.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    request.setRawHeader("User-Agent", "InetURL:/1.0");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    if (!cookie_.isEmpty())
        request.setRawHeader("Cookie", cookie_);
    // The login goes to the host it was given for, never along a redirection
    // to another.
    if (!login_.isEmpty() && sameOrigin(url, loginOrigin_))
        request.setRawHeader("Authorization", "Basic " + login_.toBase64());
    // After a 301, 302 or 303 the method is GET although postBody_ is still filled, so the method
    // decides and not the body.
    const bool posting = method == "POST";
    if (posting && !postType_.isEmpty())
        request.setRawHeader("Content-Type", postType_);

    std::unique_ptr<QNetworkReply> reply(posting ? manager_.post(request, postBody_)
                                                 : manager_.get(request));
    Answer answer;
    // The connect limit holds until the request is sent. From then on the head and each arrival of
    // data restart the stall limit, so a slow but steady transfer is bounded by total_ alone.
    waitForConnection();
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &loop_, [this] { waitForData(); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop_, [&] {
        waitForData();
        readHead(*reply, answer);
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop_, [&] {
        waitForData();
        if (bodyWanted(answer.status) && answer.redirect.isEmpty())
            readBody(*reply);
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop_, [&] {
        answer.finished = true;
        answer.error = reply->error();
        answer.errorText = reply->errorString();
        loop_.quit();
    });
    // A redirection's body or an error page is not worth reading.
    const auto enough = [&] {
        return answer.finished || !answer.redirect.isEmpty() ||
               (answer.status != 0 && !bodyWanted(answer.status));
    };
    while (!enough() && !stopped())
        loop_.exec();
    // Takes what is still buffered in the reply when it finished, or the tail of the body could be
    // lost.
    if (answer.finished && bodyWanted(answer.status) && answer.redirect.isEmpty() && !stopped())
        readBody(*reply);
    if (!answer.finished) {
        // abort() emits finished(), whose handler would put the abort's own error into answer;
        // disconnecting first keeps the answer as it stood.
        reply->disconnect();
        reply->abort();
    }
    phase_.stop();
    return answer;
}

void Transfer::readHead(QNetworkReply& reply, Answer& answer) {
    answer.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    cookies_ = cookiesOf(reply);
    contentType_ = reply.rawHeader("Content-Type").toStdString();
    const QByteArray location = reply.rawHeader("Location");
    // Without a Location such a status is an ordinary answer: a 302 then has its body read, while
    // a 301 ends as HttpStatus.
    if (isRedirect(answer.status) && !location.isEmpty())
        answer.redirect = QUrl::fromEncoded(location);
    if (!bodyWanted(answer.status) || !answer.redirect.isEmpty())
        return;
    // Each body needs a fresh stream state. With no inflatable encoding the pointer stays null,
    // and readBody() takes the bytes as they come.
    inflater_.reset();
    if (isInflatable(reply.rawHeader("Content-Encoding").toStdString()))
        inflater_ = std::make_unique<BodyInflater>();
    // A missing length reads as 0 and passes here, so readBody() checks the limit again on the
    // real bytes. For a compressed body the number counts packed bytes.
    const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > qint64(limits_.bodyBytes)) {
        tooBig_ = true;
        return;
    }
    // Growing a large body by doubling copies it several times over.
    if (announced > 0 && body_.empty() && !inflater_) {
        // Left out for a compressed body, whose announced length does not tell the unpacked size.
        body_.reserve(std::size_t(announced));
        adviseHugePages(body_.data(), body_.capacity());
    }
}

void Transfer::readBody(QNetworkReply& reply) {
    for (qint64 available; !tooBig_ && !unreadable_ && (available = reply.bytesAvailable()) > 0;) {
        if (inflater_) {
            // The limit goes along to add() because it must hold for the unpacked size, which
            // cannot be told from the packed bytes. TooLarge and Broken both end the whole fetch.
            const BodyInflater::Outcome outcome =
                inflater_->add(reply.read(available).toStdString(), body_, limits_.bodyBytes);
            tooBig_ = outcome == BodyInflater::Outcome::TooLarge;
            unreadable_ = outcome == BodyInflater::Outcome::Broken;
            if (tooBig_ || unreadable_)
                loop_.quit();
            continue;
        }
        // Tested before the body grows: with a limit of 1000 and 900 bytes held, 100 more are
        // taken, but 101 make the fetch TooLarge.
        if (body_.size() + std::size_t(available) > limits_.bodyBytes) {
            tooBig_ = true;
            loop_.quit();
            return;
        }
        const std::size_t old = body_.size();
        body_.resize(old + std::size_t(available));
        const qint64 got = reply.read(body_.data() + old, available);
        // The string was grown first so that read() can write straight into it, and now shrinks to
        // what really came. A failed read gives -1, which must count as 0: added as it is, it
        // would cut a byte off the old content.
        body_.resize(old + std::size_t(std::max<qint64>(got, 0)));
        // Without this return the loop would spin for as long as bytes are announced but cannot be
        // read.
        if (got <= 0)
            return;
    }
}

// One request of the fetch: to the URL's host by each of its addresses in
// turn until one answers, or through the user's proxy by the name.
Transfer::Answer Transfer::askOnce(const QUrl& url, const QByteArray& method, bool& refused) {
    // Looked up again for each hop, because the choice depends on scheme and host. NoProxy is set
    // explicitly below, or the proxy of the hop before would stay in force.
    const std::optional<ProxySetting> proxy =
        proxyFor(url.scheme().toStdString(), url.host().toStdString(), environment);
    manager_.setProxy(
        proxy ? QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(proxy->host),
                              quint16(proxy->port), QString::fromStdString(proxy->user),
                              QString::fromStdString(proxy->password))
              : QNetworkProxy(QNetworkProxy::NoProxy));
    peer_ = {};
    body_.clear();
    // The name is left for the proxy to resolve, so a name that is unknown on this machine can
    // still be reached.
    if (proxy && !scope_.publicOnly)
        return ask(url, std::nullopt, method);
    const std::optional<QList<QHostAddress>> addresses = resolve(url.host());
    // The lookup was stopped; the empty answer has status 0, and run() takes the reason from the
    // flags.
    if (!addresses)
        return {};
    const auto local = [](const QHostAddress& address) { return isLocal(address); };
    // Through the proxy the fetch cannot see where the name leads; where
    // only public addresses may be reached, it must lead to none other here.
    if (proxy) {
        // Stricter than the direct way below: a single local address, or none at all, refuses the
        // request, since the proxy may pick whichever address it likes.
        refused = addresses->isEmpty() || std::any_of(addresses->begin(), addresses->end(), local);
        return refused ? Answer{} : ask(url, std::nullopt, method);
    }
    // Stands when the list is empty: run() then reports NoConnection with the detail "Servername
    // unbekannt".
    Answer answer{0, {}, QNetworkReply::HostNotFoundError, {}, true};
    bool tried = false;
    for (const QHostAddress& address : *addresses) {
        // Local addresses are passed over rather than failing the fetch: of one local and one
        // public address, the public one is asked.
        if (scope_.publicOnly && local(address))
            continue;
        tried = true;
        peer_ = address;
        body_.clear();
        answer = ask(url, address, method);
        // Only a failed connection without a response head moves on to the next address. A 404 or
        // a failed TLS handshake is final, and so is a stop.
        if (!(answer.status == 0 && isConnectionFault(answer.error)) || stopped())
            break;
    }
    // True when there were addresses but each was passed over as local. An empty list is an
    // unknown host and not a refusal.
    refused = !tried && !addresses->isEmpty();
    return answer;
}

FetchResult Transfer::run(const FetchRequest& request) {
    QUrl url(QString::fromStdString(withHttpPrefix(request.url)), QUrl::TolerantMode);
    if (!request.user.empty()) {
        login_ = QByteArray::fromStdString(request.user + ':' + request.password);
        // Remembered before any redirection, so that ask() can compare each later hop with the URL
        // the login was given for.
        loginOrigin_ = url;
    }
    postBody_ = QByteArray::fromStdString(request.body);
    postType_ = QByteArray::fromStdString(request.contentType);
    cookie_ = QByteArray::fromStdString(request.cookie);
    QByteArray method = postBody_.isEmpty() ? "GET" : "POST";

    FetchResult result;
    bool refused = false, redirects = false, redirectRefused = false;
    Answer answer;
    for (int hop = 0;; ++hop) {
        const QString scheme = url.scheme().toLower();
        // Checked on each hop, so a redirection cannot lead out of HTTP, for instance to a file.
        // On hop 0 the made-up answer ends as BadAnswer with the detail "keine Verbindung"; later
        // ones end as RedirectRefused.
        if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
            redirectRefused = hop > 0;
            if (hop == 0)
                answer = {0, {}, QNetworkReply::ProtocolUnknownError, "keine Verbindung", true};
            break;
        }
        url.setScheme(scheme);
        answer = askOnce(url, method, refused);
        if (refused)
            break;
        if (answer.redirect.isEmpty() || stopped())
            break;
        // Hop 0 is the original request, so ten redirections are followed and eleven requests
        // made; a redirection in the eleventh answer ends the fetch.
        if (hop == kMaxRedirects) {
            redirects = true;
            break;
        }
        // As browsers do: a redirected POST becomes a GET, except where the
        // answer asks to keep the method.
        if (answer.status != 307 && answer.status != 308)
            method = "GET";
        // A relative Location such as "/login" is taken against the URL of this hop, not the first
        // one.
        url = url.resolved(answer.redirect);
    }

    result.status = answer.status;
    result.cookies = std::move(cookies_);
    result.contentType = std::move(contentType_);
    result.localPeer = !peer_.isNull() && isLocal(peer_);
    // QtNetwork reports a status such as 404 as an error too. That is why HttpStatus is tested
    // before CutOff below, and why the detail leaves it out.
    const bool failed = answer.error != QNetworkReply::NoError;
    // The flags must come before status and error: a transfer that timed out in the middle of a
    // 200 body has a good status and no error, and would otherwise pass for a success. A
    // compressed body whose stream has not ended counts as CutOff even without a transport error.
    if (tooBig_)
        result.failure = FetchFailure::TooLarge;
    else if (refused)
        result.failure = FetchFailure::Refused;
    else if (cancelled_)
        result.failure = FetchFailure::Cancelled;
    else if (timedOut_)
        result.failure = FetchFailure::TimedOut;
    else if (redirects)
        result.failure = FetchFailure::Redirects;
    else if (redirectRefused)
        result.failure = FetchFailure::RedirectRefused;
    else if (answer.status == 0 && isConnectionFault(answer.error))
        result.failure = FetchFailure::NoConnection;
    else if (answer.error == QNetworkReply::SslHandshakeFailedError)
        result.failure = FetchFailure::Tls;
    else if (answer.status == 0 || unreadable_)
        result.failure = FetchFailure::BadAnswer;
    else if (!bodyWanted(answer.status))
        result.failure = FetchFailure::HttpStatus;
    else if (failed || (inflater_ && !inflater_->ended()))
        result.failure = FetchFailure::CutOff;
    else if (body_.empty())
        result.failure = FetchFailure::Empty;

    if (result.failure == FetchFailure::Refused)
        result.detail = "Adresse im lokalen Netz";
    else if (result.failure == FetchFailure::TimedOut)
        result.detail = "Zeitüberschreitung";
    else if (unreadable_)
        result.detail = "Antwort nicht lesbar";
    else if (failed && result.failure != FetchFailure::HttpStatus && !tooBig_)
        result.detail = failureDetail(answer.error, answer.errorText);

    // A redirection loop never reaches a final answer; a body over the limit
    // is refused whole.
    if (result.status == 0 || redirects || redirectRefused || tooBig_ || cancelled_ || unreadable_)
        return result;
    // A 404 gives the text "Status:404", so a caller of fetchUrl(), who sees nothing but the text,
    // can still tell it from a page.
    if (!bodyWanted(result.status)) {
        result.text = "Status:" + std::to_string(result.status);
        return result;
    }
    // A transfer cut short (or still trickling when the time is up) keeps
    // what arrived.
    result.text = std::move(body_);
    return result;
}

} // namespace

FetchResult fetchPage(const FetchRequest& request, const FetchLimits& limits,
                      const FetchScope& scope) {
    // QtNetwork needs the application object, so without one the fetch fails here before a manager
    // or timer is made.
    if (!QCoreApplication::instance())
        return {{}, FetchFailure::BadAnswer, 0, "keine Verbindung"};
    // Built on the calling thread, so its manager, timers and loop belong to that thread and need
    // no other event loop to be running.
    Transfer transfer(limits, scope);
    return transfer.run(request);
}

// The failure is lost here: no connection gives an empty text, and a transfer cut short gives a
// partial one that looks like any other.
std::string fetchUrl(std::string url, const FetchLimits& limits) {
    return fetchPage(std::move(url), limits).text;
}

} // namespace mirvel
