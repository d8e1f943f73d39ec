/*
 * Default answers for platforms without these operations: conversion values and settings requests
 * are ignored, and an opt-in is granted.
 */
#include "sdk/privacy/BaseNativeConsent.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(BaseNativeConsent, "Zorv.Ostrel.Privacy.Internal.BaseNativeConsent", "Ostrel.Core") {
    type.Abstract();
}

void BaseNativeConsent::UpdateConversionValue(int) {}

// The callback runs before this returns, so callers need their state ready first.
void BaseNativeConsent::NativeConsentOptIn(StatusCallback callback) {
    Tools::Internal::ListenerControlExtensions::SafeInvoke(callback, AuthorizationStatus::Authorized);
}

void BaseNativeConsent::OpenSettings() {}

}  // namespace Zorv::Ostrel::Privacy::Internal
