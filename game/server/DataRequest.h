// One exchange with the game server: a request type names its operation, the caller sets the options
// below and calls Request with the operation's arguments; RequestManager then runs it as a routine
// (delay, attempts with back-off, loading overlay, failure callback). Create requests with
// std::make_shared: the running routine shares ownership until the request has ended.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/WebRequest.h"
#include "game/server/CloseBehaviour.h"
#include "game/server/RequestArg.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/Language.h"

class RequestManager;

class DataRequest : public std::enable_shared_from_this<DataRequest> {
    RT_CLASS(DataRequest);

public:
    using Language = Zorv::Ostrel::GameData::Language;

    // Called once on final failure, also when the language is not online or the URL cannot be built.
    System::Chain<System::Action<>> onFail;
    // Seconds per attempt; values above 10 count as 10.
    std::int32_t timeout = 8;
    bool showLoader = true;
    // Maximum attempts: 0 and 1 mean one, values above 5 count as 5, -1 means no limit while reachable.
    std::int32_t retryCount = 0;
    // Unscaled seconds before the first attempt; 0 or less means none.
    float delay = -1.0f;
    CloseBehaviour closePopupsAfterFail = CloseBehaviour::CloseAll;
    // The player's stored game language at construction: its server code, its online check and its id.
    Language targetLanguage;
    // The HTTP request of the latest attempt.
    std::optional<Engine::WebRequest> obj;
    // Body of the last answer.
    std::string rawResponse;

    // The server endpoint as a format text with "{0}" for the language's code (from remote configuration
    // "game_server_endpoint"). Only "https://", or "http://" to a loopback host, is ever sent to.
    static inline std::string EndPoint;

    DataRequest();
    virtual ~DataRequest();
    DataRequest(const DataRequest&) = delete;
    DataRequest& operator=(const DataRequest&) = delete;

    // The operation's format text: "info.php?" or "submit.php?gameid={0}&...".
    virtual std::string Operation() = 0;
    // The id sent as udid and nudid: by default the stored id of the game's current language.
    virtual std::string GetUserID();
    // Builds the URL and hands the request to RequestManager. Never throws for a URL that cannot be
    // built: that request fails without sending. A request is sent once; a second call is ignored.
    virtual void Request(std::vector<RequestArg> arguments);
    // The answer handler; the base keeps the text in rawResponse.
    virtual void OnDataUpdate(std::string url, std::string text);

    // The full URL, or none when it cannot be built (no endpoint, a format that fails, a language
    // without a catalogue entry). Calls GetUserID once.
    std::optional<std::string> Url(const std::vector<RequestArg>& arguments);
    // The URL without the two id parameters: what a log or an event may carry.
    const std::string& UrlWithoutIds() const { return _urlWithoutIds; }

    // The registered type name ("UserProfileRequest"): the log tag's tail and "request_type".
    std::string TypeName() const;
    // "REQUEST/" + TypeName().
    std::string LogTag() const;

    // True once the request succeeded, was dropped, or failed (its failure callback is due or ran).
    bool HasEnded() const { return _ended; }
    bool WasSent() const { return _sent; }

private:
    friend class RequestManager;

    bool _sent = false;
    bool _ended = false;
    std::string _urlWithoutIds;
};
