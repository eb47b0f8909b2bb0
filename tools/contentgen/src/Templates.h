#pragma once
// Letter templates and the letter catalogue, generated from the letters manifest: the objects,
// tags and names the tracing game looks for, with the built sprites, clips and fill settings.
#include <nlohmann/json.hpp>
#include <string>

namespace contentgen {

inline constexpr const char* kCatalogueName = "ArabicLetters";
inline constexpr const char* kLetterAnimator = "LetterFinish";
inline constexpr const char* kNumberAnimator = "StrokeNumber";

// One letter's template, named "<letter>-<latin>" (what a word's text is matched against).
nlohmann::json LetterTemplate(const nlohmann::json& letter);
// The catalogue of every letter in alphabet order; each record's sound is the letter's name.
nlohmann::json CatalogueTemplate(const nlohmann::json& letters);

// Writes templates/<name>.json for every letter and the catalogue under `outDir`.
void WriteTemplates(const std::string& outDir, const nlohmann::json& lettersManifest);

}  // namespace contentgen
