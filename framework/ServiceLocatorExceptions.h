// The misuse errors of the context tree and the service locator. Each derives directly from
// System::Exception (none is an InvalidOperationException), builds its fixed message from the values
// it is given, and writes types by their full name. A family of one-line types, kept in one header.
#pragma once

#include <string>

#include "runtime/Exception.h"
#include "runtime/TypeInfo.h"

namespace Zorv::Tovak::ServiceLocator {

// Declares the TypeName override; the message is the base's (given text or the default).
#define TOVAK_LOCATOR_EXCEPTION_NAME_(NAME) \
    std::string TypeName() const override { return "Zorv.Tovak.ServiceLocator." #NAME; }

class AlreadyAdoptedException : public System::Exception {
public:
    explicit AlreadyAdoptedException(const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(AlreadyAdoptedException)
};

class AlreadyInitializedException : public System::Exception {
public:
    AlreadyInitializedException();
    TOVAK_LOCATOR_EXCEPTION_NAME_(AlreadyInitializedException)
};

class AlreadyRegisteredException : public System::Exception {
public:
    explicit AlreadyRegisteredException(const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(AlreadyRegisteredException)
};

class ComponentNotFoundInTemplateException : public System::Exception {
public:
    ComponentNotFoundInTemplateException(const std::string& templateName, const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(ComponentNotFoundInTemplateException)
};

// The type's name runs into "can" without a blank; the text is kept exactly as callers know it.
class EventNotFoundException : public System::Exception {
public:
    explicit EventNotFoundException(const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(EventNotFoundException)
};

// Says what the platform's not-implemented error says.
class IncompleteInitializationException : public System::Exception {
public:
    IncompleteInitializationException();
    TOVAK_LOCATOR_EXCEPTION_NAME_(IncompleteInitializationException)
};

class InitializationNotDefinedException : public System::Exception {
public:
    InitializationNotDefinedException();
    TOVAK_LOCATOR_EXCEPTION_NAME_(InitializationNotDefinedException)
};

// The message has no final period; the text is kept exactly as callers know it.
class ObjectNotTemplateException : public System::Exception {
public:
    ObjectNotTemplateException();
    TOVAK_LOCATOR_EXCEPTION_NAME_(ObjectNotTemplateException)
};

// "Exception of type '...PoolNotFoundException' was thrown."
class PoolNotFoundException : public System::Exception {
public:
    PoolNotFoundException() = default;
    TOVAK_LOCATOR_EXCEPTION_NAME_(PoolNotFoundException)
};

class ServiceInstanceNotFoundException : public System::Exception {
public:
    explicit ServiceInstanceNotFoundException(const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(ServiceInstanceNotFoundException)
};

class ServiceNotAssignableException : public System::Exception {
public:
    ServiceNotAssignableException(const System::TypeInfo& registerType, const System::TypeInfo& serviceType);
    TOVAK_LOCATOR_EXCEPTION_NAME_(ServiceNotAssignableException)
};

class ServiceNotFoundException : public System::Exception {
public:
    explicit ServiceNotFoundException(const System::TypeInfo& type);
    TOVAK_LOCATOR_EXCEPTION_NAME_(ServiceNotFoundException)
};

// "Exception of type '...StreamNotFoundException' was thrown."
class StreamNotFoundException : public System::Exception {
public:
    StreamNotFoundException() = default;
    TOVAK_LOCATOR_EXCEPTION_NAME_(StreamNotFoundException)
};

// The sub-context's name runs into "subcontext" without a blank; the text is kept exactly.
class SubcontextMisplacementException : public System::Exception {
public:
    explicit SubcontextMisplacementException(const std::string& subcontextName);
    TOVAK_LOCATOR_EXCEPTION_NAME_(SubcontextMisplacementException)
};

// "Exception of type '...TimerNotFoundException' was thrown."
class TimerNotFoundException : public System::Exception {
public:
    TimerNotFoundException() = default;
    TOVAK_LOCATOR_EXCEPTION_NAME_(TimerNotFoundException)
};

class WrongRegistrationMethodException : public System::Exception {
public:
    WrongRegistrationMethodException();
    TOVAK_LOCATOR_EXCEPTION_NAME_(WrongRegistrationMethodException)
};

#undef TOVAK_LOCATOR_EXCEPTION_NAME_

}  // namespace Zorv::Tovak::ServiceLocator
