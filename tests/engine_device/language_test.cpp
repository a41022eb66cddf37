/*
 * Checks how the game's language is picked from locale variables, and the short codes that name a
 * language on the command line. Each case passes its own environment as a lookup, so the machine's
 * locale has no effect. Whatever matches neither Portuguese nor Spanish ends as English.
 */
#include "engine/device/language.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/engine_device/environment_of.h"

using engine::Language;

using testutil::environmentOf;

TEST(Language, ChosenFromTheLocaleVariablesInTheirOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    Language want;
  };
  // Only the part before "_", "-", "." or "@" counts, in either letter case, so "PT-br" and
  // "pt_PT" both give Portuguese. An empty first entry in LANGUAGE is skipped: ":es" gives
  // Spanish. Having no locale variable set is not the same as the C locale: LANGUAGE=es alone
  // gives Spanish, but with LC_ALL=C it is ignored.
  const Case cases[] = {
      {{}, Language::English},
      {{{"LANG", "pt_BR.UTF-8"}}, Language::Portuguese},
      {{{"LANG", "pt_PT"}}, Language::Portuguese},
      {{{"LANG", "es_ES.UTF-8"}}, Language::Spanish},
      {{{"LANG", "es_MX@euro"}}, Language::Spanish},
      {{{"LANG", "es"}}, Language::Spanish},
      {{{"LANG", "PT-br"}}, Language::Portuguese},
      {{{"LANG", "fr_FR.UTF-8"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "post"}}, Language::English},  // not "pt": only the whole language part counts
      {{{"LANG", "C"}}, Language::English},
      {{{"LANG", ""}}, Language::English},
      // LC_ALL over LC_MESSAGES over LANG; empty values are skipped.
      {{{"LC_ALL", "es_ES"}, {"LC_MESSAGES", "pt_BR"}, {"LANG", "en_US"}}, Language::Spanish},
      {{{"LC_MESSAGES", "pt_BR"}, {"LANG", "es_ES"}}, Language::Portuguese},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "es_AR"}}, Language::Spanish},
      // LANGUAGE's first entry wins over the locale, except for the C locale.
      {{{"LANGUAGE", "pt_BR:pt:en"}, {"LANG", "en_US.UTF-8"}}, Language::Portuguese},
      {{{"LANGUAGE", "en:es"}, {"LANG", "es_ES.UTF-8"}}, Language::English},
      {{{"LANGUAGE", ":es"}, {"LANG", "pt_BR"}}, Language::Spanish},
      {{{"LANGUAGE", "es"}}, Language::Spanish},
      {{{"LANGUAGE", "pt"}, {"LC_ALL", "C"}}, Language::English},
      {{{"LANGUAGE", "es"}, {"LANG", "C.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "es"}, {"LANG", "POSIX"}}, Language::English},
      {{{"LANGUAGE", ""}, {"LANG", "pt_BR"}}, Language::Portuguese},
  };
  for (const Case& c : cases) {
    // Lists the variables of the failing case, since the cases have no names.
    std::string described;
    for (const auto& [k, v] : c.env) described += k + "=" + v + " ";
    EXPECT_EQ(engine::languageFromEnvironment(environmentOf(c.env)), c.want) << described;
  }
}

TEST(Language, CodesForTheCommandLine) {
  for (Language l : {Language::Portuguese, Language::Spanish, Language::English}) {
    // Code and parser must agree both ways; a new language needs both.
    EXPECT_EQ(engine::parseLanguageCode(engine::languageCode(l)), l);
    EXPECT_EQ(engine::chooseLanguage(l), l) << "an override beats the environment";
  }
  EXPECT_EQ(engine::languageCode(Language::Portuguese), "pt");
  EXPECT_EQ(engine::languageCode(Language::Spanish), "es");
  EXPECT_EQ(engine::languageCode(Language::English), "en");
  // Codes are matched strictly: "PT" and "pt_BR" are refused here although the same text in LANG
  // is understood.
  for (const char* bad : {"", "PT", "pt_BR", "de", "english"}) {
    EXPECT_EQ(engine::parseLanguageCode(bad), std::nullopt) << bad;
  }
}
