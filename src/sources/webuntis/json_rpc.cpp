/*
 * Sends one call as a POST and sorts the answer into a result, a transport failure, an answer that
 * is no JSON-RPC, or an error the service reports. Only the last can set an error code. The
 * session does not start by itself: the caller takes the cookie from cookies() after a login and
 * hands it to setSession().
 */
#include "webuntis/json_rpc.h"

#include "plan/refresh_status.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mirvel {

std::optional<QJsonValue> JsonRpc::call(const std::string& method, const QJsonValue& params,
                                        const std::string& url) {
    // Reset so that an earlier call's code does not stick to a transport failure.
    errorCode_ = 0;
    const QJsonObject body{{"id", "mirvel"},
                           {"method", QString::fromStdString(method)},
                           {"params", params},
                           {"jsonrpc", "2.0"}};
    FetchRequest request(url.empty() ? url_ : url);
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    request.contentType = "application/json";
    request.cookie = cookie_;
    const FetchResult answer =
        context_.fetch(request, context_.limits, FetchScope{context_.cancelled});
    // Taken over before the checks, so a failed answer replaces the former cookies as well.
    cookies_ = answer.cookies;
    if (!answer.ok()) {
        failure_ = failureReason(answer);
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(answer.text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // A maintenance page, a login form, a proxy's page: not the service.
        failure_ = "WebUntis antwortet nicht mit Daten (vielleicht wird der Server gewartet)";
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    if (object.contains("error")) {
        const QJsonObject rpcError = object.value("error").toObject();
        errorCode_ = rpcError.value("code").toInt();
        failure_ = rpcError.value("message").toString().left(200).toStdString();
        return std::nullopt;
    }
    if (!object.contains("result")) {
        failure_ = "WebUntis antwortet nicht mit Daten (vielleicht wird der Server gewartet)";
        return std::nullopt;
    }
    // A result of JSON null is still a success: the optional then holds a null value.
    return object.value("result");
}

// The known codes have fixed sentences; the service's own message is used only for the others.
std::string webUntisError(int code, const std::string& message, const std::string& school) {
    switch (code) {
    case -8504:
        return "Anmeldung abgelehnt: Username oder Passwort falsch";
    case -8500:
        return "Die Schule \"" + school + "\" gibt es bei WebUntis nicht";
    case -8509:
    case -8510:
        return "Dieser Zugang darf den Plan bei WebUntis nicht sehen (keine Berechtigung)";
    case -8520:
        return "Nicht angemeldet: WebUntis hat die Sitzung nicht angenommen";
    default:
        return "WebUntis meldet einen Fehler: " + message;
    }
}

} // namespace mirvel
