#pragma once
// Bad content stops the pipeline with one message that names the file and the field.
#include <stdexcept>
#include <string>

namespace contentgen {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "<file>: <field>: <what>", or "<file>: <what>" without a field.
[[noreturn]] inline void Fail(const std::string& file, const std::string& field, const std::string& what) {
    throw ContentError(file + ": " + (field.empty() ? "" : field + ": ") + what);
}

}  // namespace contentgen
