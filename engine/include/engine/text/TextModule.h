#pragma once
// The text module: ArabicText, ArabicWorldText and Label components, Font assets by name, and the TextService.
namespace engine {

class Engine;

// Registers the components "ArabicText", "ArabicWorldText" and "Label", a Font loader (names like
// "NotoSansArabic-Bold", see TextService::FindFontFile) and the TextService.
void RegisterTextModule(Engine& engine);

}  // namespace engine
