// A request whose answer is read into the record T: the text goes through the JSON codec, then the
// request type's ParseData, then onSuccess once. A request type whose answer must be a JSON object
// (profile, submit, results, leaderboard, round, id lookup) says so with AnswerMustBeObject, and a
// body that is not one fails instead of reading as defaults.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "framework/SafeListenerExtensions.h"
#include "game/server/DataRequest.h"
#include "game/server/JsonAnswer.h"
#include "runtime/TypeAccess.h"

template <class T>
class DataRequestOf : public DataRequest {
public:
    // A registered class is held through std::shared_ptr, a struct by value.
    using Value = std::conditional_t<System::SharedKind<T>, std::shared_ptr<T>, T>;

    // Called with the parsed answer at most once, then cleared.
    System::Chain<System::Action<Value>> onSuccess;

    void Request(std::vector<RequestArg> arguments) override { DataRequest::Request(std::move(arguments)); }

    // Stores the text, reads it (a failure throws, so the sender's guarded call skips onSuccess), passes
    // it through ParseData and delivers it.
    void OnDataUpdate(std::string url, std::string text) override {
        DataRequest::OnDataUpdate(std::move(url), std::move(text));
        Value value = ParseData(JsonAnswer::Read<T>(rawResponse, AnswerMustBeObject()));
        if (onSuccess.IsEmpty()) return;
        System::Chain<System::Action<Value>> handlers = std::move(onSuccess);
        onSuccess = {};
        Zorv::Tovak::Tools::SafeListenerExtensions::SafeInvoke(handlers, std::move(value));
    }

    // Post-processing and storage of the answer; returns it unchanged by default.
    virtual Value ParseData(Value value) { return value; }

protected:
    virtual bool AnswerMustBeObject() const { return false; }
};
