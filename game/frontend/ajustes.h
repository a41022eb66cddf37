#pragma once
// The game's own settings read by the menus (links, service ids, picture
// addresses), and opening an external link through the device.
#include <string>

namespace game {

// A text setting of the game's, or `padrao` when the store has none.
std::string TextoAjuste(const std::string& chave, const std::string& padrao);

// Opens the link held by the setting `chave` (default: links::Padrao) in the
// system browser; a log line when the device cannot.
void AbrirLinkAjuste(const std::string& chave);

// The external links of the menus: setting keys and their defaults.
namespace links {
inline constexpr const char* kDiscord = "link.discord";
inline constexpr const char* kFacebook = "link.facebook";
inline constexpr const char* kInstagram = "link.instagram";
inline constexpr const char* kEvento = "link.evento";
inline constexpr const char* kInscricao = "link.inscricao";
inline constexpr const char* kLoja = "link.loja";
std::string Padrao(const std::string& chave);
}  // namespace links

}  // namespace game
