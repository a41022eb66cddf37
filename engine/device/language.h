#pragma once
// The player's language (engine::Language: Portuguese, Spanish, or English
// for every other one), as the desktop's environment asks for it.
#include <optional>
#include <string_view>

#include "engine/core/language.h"
#include "engine/device/environment.h"

namespace engine {

// The locale is the first non-empty of LC_ALL, LC_MESSAGES and LANG; when
// LANGUAGE is set (a list such as "pt_BR:pt:en") its first entry wins unless
// the locale is "C" or "POSIX" (or "C.<codeset>"), which ask for untranslated
// texts. A value whose language part (before '_', '.', '@' or '-') is "pt"
// gives Portuguese, "es" Spanish; anything else, or nothing at all, English.
Language languageFromEnvironment(const EnvironmentLookup& env);

// The language of this process's environment, read afresh on every call.
Language systemLanguage();

// "pt", "es" or "en" (as given to --lang); nothing for any other text.
std::optional<Language> parseLanguageCode(std::string_view code);
std::string_view languageCode(Language language);

// The override when given (the game's --lang), otherwise systemLanguage().
Language chooseLanguage(std::optional<Language> override);

}  // namespace engine
