// The answer of "setRating.php"; nothing in it is read.
#pragma once

#include "runtime/TypeRegistration.h"

class SetRatingData {
    RT_CLASS(SetRatingData);
};
