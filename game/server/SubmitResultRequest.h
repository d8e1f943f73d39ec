// A finished online round's result ("submit.php"). Arguments: game id (text), experience earned, round
// score, words found, longest word (text), its time in milliseconds (double), game type + 1. The answer's
// level and experience are stored for the current language; an answer that lacks one of them or holds
// one of the wrong JSON kind fails and stores nothing.
#pragma once

#include <string>

#include "game/server/DataRequestOf.h"
#include "game/server/SubmitResultData.h"
#include "runtime/TypeRegistration.h"

class SubmitResultRequest : public DataRequestOf<SubmitResultData> {
    RT_CLASS(SubmitResultRequest);

public:
    std::string Operation() override;
    Value ParseData(Value value) override;

protected:
    bool AnswerMustBeObject() const override { return true; }
};
