/*
 * Loads and saves JSON files and gives checked access to parsed values, so that a mistake in
 * authored data is reported with its file and field path. LoadJsonFile yields the document, a
 * JsonField is wrapped around it, and each operator[] returns a new cursor with a longer path. The
 * typed getters check the value's kind before converting it and end in Fail on a mismatch. Cursors
 * hold a pointer into the document, which must therefore outlive them.
 */
#include "Json.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace contentgen {

json LoadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "", "cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser reports a byte offset, so the line is found by counting newlines before it.
        // The size check matters when the input ends early and the offset lies past the text.
        size_t line = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i)
            if (text[i] == '\n') ++line;
        Fail(path, "", "not valid JSON near line " + std::to_string(line));
    }
}

void SaveJsonFile(const std::string& path, const json& value) {
    const std::string text = value.dump() + "\n";
    {
        // The inner scope closes the reading stream before the same path is opened for truncation.
        // Equal bytes return early, leaving the file's modification time alone.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            if (ss.str() == text) return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) Fail(path, "", "cannot be written");
}

JsonField JsonField::operator[](const std::string& key) const {
    ExpectObject();
    auto it = value_->find(key);
    const std::string sub = path_.empty() ? key : path_ + "." + key;
    if (it == value_->end()) contentgen::Fail(file_, sub, "missing");
    return JsonField(*it, file_, sub);
}

JsonField JsonField::operator[](size_t index) const {
    ExpectArray();
    const std::string sub = path_ + "[" + std::to_string(index) + "]";
    if (index >= value_->size()) contentgen::Fail(file_, sub, "missing");
    return JsonField((*value_)[index], file_, sub);
}

size_t JsonField::Size() const {
    ExpectArray();
    return value_->size();
}

std::string JsonField::String() const {
    if (!value_->is_string()) Fail("must be a string");
    return value_->get<std::string>();
}

double JsonField::Number() const {
    if (!value_->is_number()) Fail("must be a number");
    const double v = value_->get<double>();
    if (!std::isfinite(v)) Fail("must be a finite number");
    return v;
}

int JsonField::Int() const {
    // A number written as 3.0 is stored as floating point and is rejected here.
    if (!value_->is_number_integer()) Fail("must be an integer");
    return value_->get<int>();
}

bool JsonField::Bool() const {
    if (!value_->is_boolean()) Fail("must be true or false");
    return value_->get<bool>();
}

// The fallback covers only an absent key or a field that is not an object; a present value of the
// wrong type, null included, still fails.
std::string JsonField::StringOr(const std::string& key, const std::string& fallback) const {
    return Has(key) ? (*this)[key].String() : fallback;
}

double JsonField::NumberOr(const std::string& key, double fallback) const {
    return Has(key) ? (*this)[key].Number() : fallback;
}

void JsonField::ExpectObject() const {
    if (!value_->is_object()) Fail("must be an object");
}

void JsonField::ExpectArray() const {
    if (!value_->is_array()) Fail("must be an array");
}

}  // namespace contentgen
