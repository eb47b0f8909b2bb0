#pragma once
// Letter templates, word templates and the letter catalogue, generated from the manifests: the
// objects, tags and names the games look for, with the built sprites, clips and fill settings.
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace contentgen {

inline constexpr const char* kCatalogueName = "ArabicLetters";
inline constexpr const char* kLetterAnimator = "LetterFinish";
inline constexpr const char* kNumberAnimator = "StrokeNumber";
// Stroke markers, letter units: the numbered start badge and the smaller target dot at the end
// (small enough that on a stroke that nearly closes, as on ه, the two stay apart).
inline constexpr float kStartMarkerSize = 0.9f;
inline constexpr float kEndMarkerSize = 0.5f;

// One letter's template, named "<letter>-<latin>" (what a word's text is matched against).
nlohmann::json LetterTemplate(const nlohmann::json& letter);
// One example word's template: a WordExample whose letters point at the letter templates.
// `titles` maps a letter's Latin name to its template name.
nlohmann::json WordTemplate(const nlohmann::json& word, const std::map<std::string, std::string>& titles);
// The name of the n-th word (from 1, table order) of a letter: "word-<latin>-<n>", so a
// letter's words sort together and in order.
std::string WordTemplateName(const std::string& latin, int n);
// The catalogue of every letter in alphabet order; each record's sound is the letter's name.
nlohmann::json CatalogueTemplate(const nlohmann::json& letters);

// Writes templates/<name>.json for every letter, every word and the catalogue under `outDir`,
// and removes word templates left from words no longer in the table.
void WriteTemplates(const std::string& outDir, const nlohmann::json& lettersManifest,
                    const nlohmann::json& wordsManifest);

}  // namespace contentgen
