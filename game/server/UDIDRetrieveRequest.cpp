/*
 * Registers the account lookup and supplies its address, with the nickname at {0}.
 */
#include "game/server/UDIDRetrieveRequest.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(UDIDRetrieveRequest, "UDIDRetrieveRequest", "Game") { type.Base<DataRequest>(); }

std::string UDIDRetrieveRequest::Operation() { return "getudid.php?nick={0}"; }
