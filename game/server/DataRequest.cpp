/*
 * Turns a request's operation and arguments into a URL and hands it to RequestManager with a
 * callback that leads back to OnDataUpdate. Language and player id come from RequestSources. A URL
 * that cannot be built or is not allowed still goes to the manager, with a reason, so failures
 * take the same route as sent requests.
 */
#include "game/server/DataRequest.h"

#include <typeindex>

#include "game/server/EndpointPolicy.h"
#include "game/server/RequestManager.h"
#include "game/server/RequestSources.h"
#include "game/server/RequestUrl.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"
#include "sdk/core/Log.h"

RT_DEFINE_TYPE(DataRequest, "DataRequest", "Game") {
    RT_FIELD(timeout);
    RT_FIELD(showLoader);
    RT_FIELD(retryCount);
    RT_FIELD(delay);
    RT_FIELD(closePopupsAfterFail);
    RT_FIELD(targetLanguage);
    RT_FIELD(rawResponse);
}

DataRequest::DataRequest() : targetLanguage(RequestSources::CurrentLanguage()) {}

DataRequest::~DataRequest() = default;

std::string DataRequest::GetUserID() { return RequestSources::UserId(); }

// When it gives none, _urlWithoutIds keeps its earlier value, which is empty until a first build
// succeeds.
std::optional<std::string> DataRequest::Url(const std::vector<RequestArg>& arguments) {
    std::optional<std::string> code = RequestSources::LanguageCode(targetLanguage);
    if (!code) return std::nullopt;
    std::string operation = Operation();
    std::optional<RequestUrl::Parts> parts =
        RequestUrl::Build(EndPoint, *code, operation, arguments, GetUserID());
    if (!parts) return std::nullopt;
    _urlWithoutIds = parts->withoutIds;
    return parts->full;
}

void DataRequest::Request(std::vector<RequestArg> arguments) {
    // The lock is null for an object that no shared_ptr owns, and the manager needs a shared
    // owner.
    std::shared_ptr<DataRequest> self = weak_from_this().lock();
    if (self == nullptr) {
        throw System::InvalidOperationException("A request must be created with std::make_shared.");
    }
    if (_sent) {
        Zorv::Ostrel::Core::Log::Warning(LogTag(), "Request was already sent. Request ignored.");
        return;
    }
    // Set before the URL is built, so a request that fails to build also counts as sent and cannot
    // be started again.
    _sent = true;
    std::optional<std::string> url;
    RequestManager::NoSendReason reason = RequestManager::NoSendReason::None;
    try {
        url = Url(arguments);
    } catch (const std::exception&) {
        // A request type's Operation or GetUserID that throws gives no URL either.
        url.reset();
    }
    if (!url) {
        reason = RequestManager::NoSendReason::UrlNotBuilt;
    } else if (!EndpointPolicy::IsAllowed(*url)) {
        reason = RequestManager::NoSendReason::EndpointNotSecure;
    }
    // The callback holds the request weakly and so does not extend its life; an answer that comes
    // after the last owner has gone is ignored.
    std::weak_ptr<DataRequest> weak = self;
    System::Action<std::string, std::string> callback([weak](std::string answerUrl, std::string text) {
        if (std::shared_ptr<DataRequest> request = weak.lock()) {
            request->OnDataUpdate(std::move(answerUrl), std::move(text));
        }
    });
    RequestManager::Instance().SendWebRequest(url.value_or(std::string()), {callback}, self, reason);
}

void DataRequest::OnDataUpdate(std::string /*url*/, std::string text) { rawResponse = std::move(text); }

std::string DataRequest::TypeName() const {
    // typeid(*this) gives the dynamic type, so a derived request finds its own registered name.
    const System::TypeInfo* type = System::FindTypeByTypeIndex(std::type_index(typeid(*this)));
    if (type == nullptr) return "DataRequest";
    return std::string(type->Name());
}

std::string DataRequest::LogTag() const { return "REQUEST/" + TypeName(); }
