// One extra labelled line of the support mail, handed in by the caller of HelpCenter::GetSupport.
#pragma once

#include <string>
#include <utility>

namespace Zorv::Ostrel::Tools::Support {

class MailInfo {
public:
    MailInfo(std::string label, std::string value) : _label(std::move(label)), _value(std::move(value)) {}

    const std::string& Label() const { return _label; }
    const std::string& Value() const { return _value; }
    // The line as the mail carries it: label + ": " + value.
    std::string ToString() const { return _label + ": " + _value; }

    friend bool operator==(const MailInfo&, const MailInfo&) = default;

private:
    std::string _label;
    std::string _value;
};

}  // namespace Zorv::Ostrel::Tools::Support
