/*
 * Maps shape progress, path colours and settings to string keys and reads or writes them through
 * the engine's preference store. The key builders are shared by the matching save and get methods,
 * so both sides agree on the name. Integers go through SaveInt() and ReadInt(), with CommonUtil
 * converting stars and flags; colours travel as text through ColorToText() and ParseColorText().
 * Nothing is cached here: each call looks the store up again.
 */
#include "game/tracing/DataManager.h"

#include <charconv>
#include <cmath>

#include "engine/core/Compat.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/common/CommonUtil.h"

namespace game {

namespace {

// Null when no engine is current or the engine has no preference service; callers must check.
engine::Prefs* Store() {
    engine::Engine* e = engine::Engine::TryCurrent();
    return e ? e->GetService<engine::Prefs>() : nullptr;
}

void SaveInt(const std::string& key, int value) {
    engine::Prefs* store = Store();
    if (!store) {
        engine::Log::Error("preferences: no store to save '" + key + "' in");
        return;
    }
    store->SetInt(key, value);
    store->Save();
}

// A missing store and a missing key give the same `absent` value, so callers can't tell them
// apart.
int ReadInt(const std::string& key, int absent) {
    engine::Prefs* store = Store();
    return store ? store->GetInt(key, absent) : absent;
}

// With shapePrefix "Abc" and ID 3 this gives "Quillary-Abc-Shape-3". Changing any part of the
// format cuts off values already saved under the old keys.
std::string ShapeKeyStart(const ShapesManager& m, int ID) {
    return DataManager::prefix + m.shapePrefix + "-Shape-" + std::to_string(ID);
}

// Cuts blanks at both ends only: " 0.5 " becomes "0.5", and a text of blanks alone becomes empty.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string DataManager::GetStarsStrKey(int ID, const ShapesManager& m) {
    return ShapeKeyStart(m, ID) + "-Stars";
}

std::string DataManager::GetLockedStrKey(int ID, const ShapesManager& m) {
    return ShapeKeyStart(m, ID) + "-isLocked";
}

// Shape 3, compound 0, path 1 to 2 ends in "-Shape-3-Compound-0-Path-1-2". The order of from and
// to matters: 2 to 1 is another key.
std::string DataManager::GetPathStrKey(int shapeID, int compundID, int from, int to, const ShapesManager& m) {
    return ShapeKeyStart(m, shapeID) + "-Compound-" + std::to_string(compundID) + "-Path-" + std::to_string(from) +
           "-" + std::to_string(to);
}

std::string DataManager::GetMusicMuteStrKey() {
    return prefix + "-MusicMute";
}
std::string DataManager::GetSFXMuteStrKey() {
    return prefix + "-SFXMute";
}
std::string DataManager::GetHelpCountStrKey() {
    return prefix + "-HelpCount";
}
std::string DataManager::GetTracingModeStrKey() {
    return prefix + "-TracingMode";
}

void DataManager::SaveShapeStars(int ID, StarsNumber stars, const ShapesManager& m) {
    SaveInt(GetStarsStrKey(ID, m), CommonUtil::ShapeStarsNumberEnumToIntNumber(stars));
}

DataManager::StarsNumber DataManager::GetShapeStars(int ID, const ShapesManager& m) {
    return CommonUtil::IntNumberToShapeStarsNumberEnum(ReadInt(GetStarsStrKey(ID, m), 0));
}

void DataManager::SaveShapeLockedStatus(int ID, bool isLocked, const ShapesManager& m) {
    SaveInt(GetLockedStrKey(ID, m), CommonUtil::TrueFalseBoolToZeroOne(isLocked));
}

// The default of 1 means a shape opens only once SaveShapeLockedStatus() has stored false for it.
bool DataManager::IsShapeLocked(int ID, const ShapesManager& m) {
    return CommonUtil::ZeroOneToTrueFalseBool(ReadInt(GetLockedStrKey(ID, m), 1));
}

std::string DataManager::ColorToText(const engine::Color& c) {
    // Shortest text that parses back to the same float.
    std::string out;
    const float parts[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        char buf[32];
        auto res = engine::ToChars(buf, buf + sizeof buf, parts[i]);
        if (i) out += ',';
        // The buffer gets no terminating zero, so the length comes from res.ptr. Colour (1, 0.5,
        // 0, 1) becomes "1,0.5,0,1".
        out.append(buf, res.ptr);
    }
    return out;
}

// Takes four comma-separated parts, blanks around each allowed. For "1, 0.5,0" the parts start at
// 0, 2 and 7; the third has no comma, so start becomes 9, past the size of 8, and part 4 is
// reported missing. Text after a fourth comma is not looked at.
bool DataManager::ParseColorText(const std::string& text, engine::Color& out, std::string& error) {
    float parts[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // Must be > and not >=: after a trailing comma, as in "1,2,3,", start equals the size and
        // the empty fourth part is reported as not a number rather than missing.
        if (start > text.size()) {
            error = "part " + std::to_string(i + 1) + " of 4 is missing";
            return false;
        }
        size_t comma = text.find(',', start);
        std::string part = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        float v = 0;
        auto res = engine::FromChars(part.data(), part.data() + part.size(), v);
        // The number must use up the whole part, so "0.5x" fails, and infinities and NaN are
        // refused too.
        if (part.empty() || res.ec != std::errc() || res.ptr != part.data() + part.size() || !std::isfinite(v)) {
            error = "part " + std::to_string(i + 1) + " ('" + part + "') is not a number";
            return false;
        }
        parts[i] = v;
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    // Written only after all four parts parsed; a failure leaves the caller's colour untouched.
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

void DataManager::SaveShapePathColor(int shapeID, int compundID, int from, int to, const engine::Color& color,
                                     const ShapesManager& m) {
    std::string key = GetPathStrKey(shapeID, compundID, from, to, m);
    engine::Prefs* store = Store();
    if (!store) {
        engine::Log::Error("preferences: no store to save '" + key + "' in");
        return;
    }
    store->SetString(key, ColorToText(color));
    store->Save();
}

engine::Color DataManager::GetShapePathColor(int shapeID, int compundID, int from, int to, const ShapesManager& m) {
    std::string key = GetPathStrKey(shapeID, compundID, from, to, m);
    engine::Prefs* store = Store();
    // HasKey() separates a path never coloured, which is white, from one stored with an empty
    // text, which is clear.
    if (!store || !store->HasKey(key)) return engine::Color::White();
    std::string text = store->GetString(key, "");
    // Caught before the parser, which would log an error for an empty text.
    if (text.empty()) return engine::Color::Clear();
    engine::Color c;
    std::string error;
    if (!ParseColorText(text, c, error)) {
        engine::Log::Error("preferences: path colour '" + key + "' = \"" + text + "\": " + error);
        return engine::Color::Clear();
    }
    return c;
}

void DataManager::SaveMusicMuteValue(int value) {
    SaveInt(GetMusicMuteStrKey(), value);
}
bool DataManager::GetMusicMuteValue() {
    return CommonUtil::ZeroOneToTrueFalseBool(ReadInt(GetMusicMuteStrKey(), 0));
}
void DataManager::SaveSFXMuteValue(int value) {
    SaveInt(GetSFXMuteStrKey(), value);
}
bool DataManager::GetSFXMuteValue() {
    return CommonUtil::ZeroOneToTrueFalseBool(ReadInt(GetSFXMuteStrKey(), 0));
}
void DataManager::SaveHelpCountValue(int value) {
    SaveInt(GetHelpCountStrKey(), value);
}
int DataManager::GetHelpCountValue() {
    // -1 lets a caller tell a count never saved from a stored 0.
    return ReadInt(GetHelpCountStrKey(), -1);
}
void DataManager::SaveTracingModeValue(int value) {
    SaveInt(GetTracingModeStrKey(), value);
}
int DataManager::GetTracingModeValue() {
    return ReadInt(GetTracingModeStrKey(), 0);
}

// Afterwards reads fall back to their absent values: shapes locked with zero stars, paths white,
// sound unmuted.
void DataManager::ResetGame() {
    engine::Prefs* store = Store();
    if (!store) {
        engine::Log::Error("preferences: no store to reset");
        return;
    }
    store->DeleteAll();
    store->Save();
}

}  // namespace game
