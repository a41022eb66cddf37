#pragma once
// Room names carry the room's mode and, for races, the circuit: the lobby
// builds them and reads them back. Also the player counts read from drop-down
// option texts.
#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr int kCircuitos = 31;  // race circuit ids 0 .. 30

// "[MODO LIVRE] ", "[MODO LIBRE] " or "[FREE MODE] " by language.
const std::string& PrefixoModoLivre();
// "| Sala ", "| SalaDeJuego " or "| Room" (no trailing blank) by language.
const std::string& PalavraSala();
// "[CORRIDA]", "[CARRERA]" or "[RACING]" by language.
const std::string& TagCorrida();
// "MODO LIVRE", "MODO LIBRE" or "FREE MODE" by language.
const std::string& TextoModoLivre();

// A free-roam room name: a typed name unchanged, else prefix + room word + number.
std::string NomeSalaLivre(const std::string& digitado, int numero);
// A race room name: tag, title, " | ID ", id, " | Sala ", five letters.
std::string NomeSalaCorrida(const std::string& tag, const std::string& titulo, int idCircuito,
                            const std::string& letras);

// Pieces of a name split at every blank, empty pieces included.
std::vector<std::string> PalavrasDoNome(const std::string& nome);
bool EhTagCorrida(const std::string& palavra);
// Whether any word of the name is a race tag of any language.
bool TemTagCorrida(const std::string& nome);
// The last word that is a circuit id ("0" … "30" exactly), if any.
std::optional<int> IdCircuitoDoNome(const std::string& nome);
// The circuit a race room starts: the word after "ID" when it is an existing
// circuit's id, written as the race buttons write it (no sign, no leading zero).
std::optional<int> CircuitoDaSala(const std::string& nome);

// A player count from an option text: a whole decimal number clamped to 1 … 255;
// anything else keeps `anterior`.
int LerQuantidade(const std::string& texto, int anterior);

}  // namespace game
