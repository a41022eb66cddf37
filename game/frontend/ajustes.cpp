/*
 * Resolves text settings by key and hands external links to the device. An address comes from the
 * settings store first and from links::Padrao otherwise; a key unknown to both gives an empty
 * text.
 */
#include "game/frontend/ajustes.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/device/device_services.h"
#include "engine/settings/settings_store.h"

namespace game {

std::string TextoAjuste(const std::string& chave, const std::string& padrao) {
  engine::Engine* e = engine::Engine::instance();
  // The kind is checked before reading, so a key stored as something other than text also yields
  // `padrao`.
  if (e && e->settings && e->settings->kind(chave) == engine::SettingKind::Text) return e->settings->getText(chave);
  return padrao;
}

void AbrirLinkAjuste(const std::string& chave) {
  engine::Engine* e = engine::Engine::instance();
  const std::string url = TextoAjuste(chave, links::Padrao(chave));
  // Without an engine there are no device services either, so that case also ends in the log line.
  engine::DeviceServices* d = e ? engine::DeviceServices::of(*e) : nullptr;
  if (!d) {
    engine::log("Link not opened (no device services): " + url);
    return;
  }
  d->links().open(url);
}

namespace links {
std::string Padrao(const std::string& chave) {
  if (chave == kDiscord) return "https://cidadeaberta.example/grupo";
  if (chave == kFacebook) return "https://cidadeaberta.example/pagina";
  if (chave == kInstagram) return "https://cidadeaberta.example/fotos";
  if (chave == kEvento) return "https://cidadeaberta.example/eventos";
  if (chave == kInscricao) return "https://cidadeaberta.example/feedback";
  if (chave == kLoja) return "https://cidadeaberta.example/loja";
  return "";
}
}  // namespace links

}  // namespace game
