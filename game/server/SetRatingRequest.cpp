/*
 * Registers the rating request and supplies its address, whose {0} takes the place fraction.
 */
#include "game/server/SetRatingRequest.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(SetRatingRequest, "SetRatingRequest", "Game") { type.Base<DataRequest>(); }

std::string SetRatingRequest::Operation() { return "setRating.php?per={0}"; }
