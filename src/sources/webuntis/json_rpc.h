#pragma once

#include "plan_source.h"

#include <QJsonValue>
#include <optional>
#include <string>

namespace mirvel {

// One JSON-RPC 2.0 conversation with WebUntis at one address: each call a
// POST, the session's cookie along with it once there is one. What failed
// is kept in words; the password never shows in them.
class JsonRpc {
public:
    JsonRpc(const SourceContext& context, std::string url)
        : context_(context), url_(std::move(url)) {}

    // The call's result; nothing when it failed: failure() says why, in words
    // where the transport failed, as WebUntis said it where it answered with
    // an error (errorCode()).
    std::optional<QJsonValue> call(const std::string& method, const QJsonValue& params,
                                   const std::string& url = {});
    const std::string& failure() const { return failure_; }
    // The JSON-RPC error code of the last failure; 0 for none.
    int errorCode() const { return errorCode_; }
    // The session's cookie, sent with every later call.
    void setSession(std::string cookie) { cookie_ = std::move(cookie); }
    bool inSession() const { return !cookie_.empty(); }
    // The cookies the last answer set.
    const std::vector<std::string>& cookies() const { return cookies_; }

private:
    const SourceContext& context_;
    std::string url_;
    std::string cookie_;
    std::string failure_;
    int errorCode_ = 0;
    std::vector<std::string> cookies_;
};

// What a JSON-RPC error of WebUntis means, in words: "Anmeldung abgelehnt:
// Username oder Passwort falsch" for -8504, and so on.
std::string webUntisError(int code, const std::string& message, const std::string& school);

} // namespace mirvel
