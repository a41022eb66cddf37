/*
 * Reduces the locale variables to one of three languages and maps those to and from short codes.
 * The rules work on a lookup passed in; systemLanguage() applies them to the real process.
 */
#include "engine/device/language.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

namespace {

// Unset and empty both give "", so callers treat them alike.
std::string variable(const EnvironmentLookup& env, const char* name) {
  std::optional<std::string> v = env(name);
  return v ? *v : std::string();
}

// "pt_BR.UTF-8" is cut at '_' to "pt". Without a separator the whole value is compared.
Language classify(std::string_view value) {
  const size_t end = value.find_first_of("_.@-");
  std::string lang(value.substr(0, end));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lang == "pt") return Language::Portuguese;
  if (lang == "es") return Language::Spanish;
  return Language::English;
}

bool untranslated(std::string_view locale) {
  return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

}  // namespace

Language languageFromEnvironment(const EnvironmentLookup& env) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = variable(env, name);
    if (!locale.empty()) break;
  }
  // Checked before LANGUAGE is read, so that LC_ALL=C wins over it.
  if (untranslated(locale)) return Language::English;
  const std::string list = variable(env, "LANGUAGE");
  for (size_t start = 0; start < list.size();) {
    const size_t colon = std::min(list.find(':', start), list.size());
    // Empty entries are skipped: ":es:pt" gives Spanish. The first other entry decides even when
    // it has no translation, so "fr:pt" gives English.
    if (colon > start) return classify(std::string_view(list).substr(start, colon - start));
    start = colon + 1;
  }
  return classify(locale);
}

std::optional<Language> parseLanguageCode(std::string_view code) {
  for (Language l : {Language::English, Language::Portuguese, Language::Spanish}) {
    if (languageCode(l) == code) return l;
  }
  return std::nullopt;
}

std::string_view languageCode(Language language) {
  switch (language) {
    case Language::Portuguese: return "pt";
    case Language::Spanish: return "es";
    case Language::English: return "en";
  }
  return "en";
}

Language systemLanguage() { return languageFromEnvironment(processEnvironment()); }

Language chooseLanguage(std::optional<Language> override) { return override ? *override : systemLanguage(); }

}  // namespace engine
