#pragma once
// Reading authored JSON with errors that point at the file and the field path.
#include <nlohmann/json.hpp>
#include <string>

#include "Errors.h"

namespace contentgen {

using nlohmann::json;

// Parses a file; a missing file or a syntax error fails naming the file (and line).
json LoadJsonFile(const std::string& path);
// Writes compact JSON (no indentation: it ships, and only programs read it) with a trailing
// newline; only rewrites the file when its bytes change.
void SaveJsonFile(const std::string& path, const json& value);

// A cursor into a parsed document that knows where it is, for error messages.
class JsonField {
public:
    JsonField(const json& value, std::string file, std::string path = "")
        : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

    const json& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }

    bool Has(const std::string& key) const { return value_->is_object() && value_->contains(key); }
    JsonField operator[](const std::string& key) const;  // fails when the key is missing
    JsonField operator[](size_t index) const;
    size_t Size() const;  // fails unless an array

    std::string String() const;
    double Number() const;
    int Int() const;
    bool Bool() const;
    std::string StringOr(const std::string& key, const std::string& fallback) const;
    double NumberOr(const std::string& key, double fallback) const;
    void ExpectObject() const;
    void ExpectArray() const;

    [[noreturn]] void Fail(const std::string& what) const { contentgen::Fail(file_, path_, what); }

private:
    const json* value_;
    std::string file_;
    std::string path_;
};

}  // namespace contentgen
