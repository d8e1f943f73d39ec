#include "sdks/consent/ConsentPlatform.h"
