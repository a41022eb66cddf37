/*
 * Builds room names and takes them apart again, so that the name alone tells a client the mode and
 * the circuit. Names are split at blanks, and whole words are compared with the race tags or with
 * circuit ids. The format written by NomeSalaCorrida and the words sought by CircuitoDaSala must
 * therefore change together. Race tags are recognised in all three languages, as the room's
 * creator may use a different one from the reader.
 */
#include "game/lobby/nomes_sala.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "game/frontend/idioma.h"

namespace game {

namespace {
// The order is Portuguese, Spanish, English; TagCorrida picks by these positions.
const std::string kTagsCorrida[] = {"[CORRIDA]", "[CARRERA]", "[RACING]"};

// A whole decimal number with an optional leading minus, nothing else.
std::optional<long> LerInteiro(const std::string& s) {
  long v = 0;
  const char* fim = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), fim, v);
  // from_chars stops at the first character it cannot use, so "12a" is refused by the end check. A
  // value too large for long is refused through ec.
  if (s.empty() || ec != std::errc() || p != fim) return std::nullopt;
  return v;
}
}  // namespace

const std::string& PrefixoModoLivre() {
  static const std::string pt = "[MODO LIVRE] ", es = "[MODO LIBRE] ", en = "[FREE MODE] ";
  return porIdioma(pt, es, en);
}
const std::string& PalavraSala() {
  static const std::string pt = "| Sala ", es = "| SalaDeJuego ", en = "| Room";
  return porIdioma(pt, es, en);
}
const std::string& TagCorrida() { return porIdioma(kTagsCorrida[0], kTagsCorrida[1], kTagsCorrida[2]); }
const std::string& TextoModoLivre() {
  static const std::string pt = "MODO LIVRE", es = "MODO LIBRE", en = "FREE MODE";
  return porIdioma(pt, es, en);
}

std::string NomeSalaLivre(const std::string& digitado, int numero) {
  if (!digitado.empty()) return digitado;
  return digitado + PrefixoModoLivre() + PalavraSala() + std::to_string(numero);
}

std::string NomeSalaCorrida(const std::string& tag, const std::string& titulo, int idCircuito,
                            const std::string& letras) {
  return tag + " " + titulo + " | ID " + std::to_string(idCircuito) + " | Sala " + letras;
}

std::vector<std::string> PalavrasDoNome(const std::string& nome) {
  // Starting with one empty piece keeps out.back() valid from the first character. "a  b" gives
  // "a", "" and "b", and an empty name gives a single empty word.
  std::vector<std::string> out(1);
  for (char ch : nome) {
    if (ch == ' ') out.emplace_back();
    else out.back() += ch;
  }
  return out;
}

bool EhTagCorrida(const std::string& palavra) {
  return std::find(std::begin(kTagsCorrida), std::end(kTagsCorrida), palavra) != std::end(kTagsCorrida);
}

bool TemTagCorrida(const std::string& nome) {
  const auto palavras = PalavrasDoNome(nome);
  return std::any_of(palavras.begin(), palavras.end(), EhTagCorrida);
}

std::optional<int> IdCircuitoDoNome(const std::string& nome) {
  std::optional<int> id;
  for (const std::string& p : PalavrasDoNome(nome))
    for (int n = 0; n < kCircuitos; ++n)
      if (p == std::to_string(n)) id = n;
  return id;
}

std::optional<int> CircuitoDaSala(const std::string& nome) {
  const auto palavras = PalavrasDoNome(nome);
  // Searched from the end, because the title comes before the marker and may itself contain the
  // word "ID".
  auto marca = std::find(palavras.rbegin(), palavras.rend(), "ID");
  if (marca == palavras.rend()) return IdCircuitoDoNome(nome);
  if (marca == palavras.rbegin()) return std::nullopt;  // "ID" is the last word
  // One step back on a reverse iterator is one word forward in the name, so for "| ID 7 |" this is
  // "7".
  const std::string& palavra = *std::prev(marca);
  const std::optional<long> id = LerInteiro(palavra);
  // Writing the number back and comparing rejects "07" and "-0", which would otherwise pass the
  // range check.
  if (!id || *id < 0 || *id >= kCircuitos || std::to_string(*id) != palavra) return std::nullopt;
  return static_cast<int>(*id);
}

int LerQuantidade(const std::string& texto, int anterior) {
  const std::optional<long> v = LerInteiro(texto);
  if (!v) return anterior;
  // "0" becomes 1 and "300" becomes 255, so the result fits the uint8_t used for room limits.
  return static_cast<int>(std::clamp<long>(*v, 1, 255));
}

}  // namespace game
