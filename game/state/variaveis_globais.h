#pragma once
// The player's progress and preferences: one process-wide record that every
// part of the game reads and writes directly, and that survives every scene
// load. It is the only code that touches the settings store: CarregarDados
// loads every saved field, SalvarDados writes them back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

// A component only for the two setters that UI controls call; everything else is static.
class VariaveisGlobais : public engine::Component {
 public:
  static inline std::string nomePlayer;
  static inline int playerSelecionado = 0;
  static inline int totalDinheiro = 50000;
  static inline int totalDinheiroTemp = 0;
  static inline int totalExperiencia = 0;
  static inline int totalExperienciaTemp = 0;
  static inline int totalPlayerLevel = 1;
  static inline int qualidadeJogo = 2;  // 0 Low, 1 Medium, 2 High, 3 Very High, 4 Ultra
  static inline std::string termosAceito;
  static inline std::string telaNotas = "s";
  static inline int avalioujogo = 0;
  static inline int idCircuito = 0;
  static inline bool usandoGamepad = false;

  // Properties: empty = not owned, otherwise the property's name.
  static inline std::string idCasa, idCasaLuxo, idApartamento, idForte, idPredio, idCasaPopular, idEstacionamento,
      idAeroporto, idCristo, idFabrica, idFazenda, idPorto, idPostoGasolina;
  // Vehicles: empty = not owned, "s" = owned.
  static inline std::string canaroComprado, ferreroComprado, rhinoComprado, helicopteroComprado, aviaoComprado,
      joaninhaComprado, santiagoComprado, bravaComprado, lamboComprado, savanaComprado, mercurioGLComprado,
      caminhaoZTComprado, odinComprado, classicV8Comprado, saturnoComprado, brasaComprado;

  static constexpr int kConquistas = 28;
  static inline std::array<int, kConquistas> conqLiberadas{};
  static inline std::string conqSave;
  static inline int corridasGanhas = 0;
  static inline int carrosComprados = 0;
  static inline int imoveisComprados = 0;
  static inline int realizouCadastroNuvem = 0;

  // Loads every saved field; a key missing from the store is created with the field's value.
  static void CarregarDados();
  // Saves every field (money, XP and level only when above zero) in one transaction.
  static void SalvarDados();
  // Blanks the progress fields and saves; money, XP and level are written as zero.
  static void DeletarDadosProgresso();
  // Loads a scene by name (the current scene is replaced).
  static void IrParaCena(const std::string& cena);
  static void AumentarLevel(int valor) { totalPlayerLevel = valor; }
  // The level for an amount of XP, given the current level (kept below 1200 XP and from 50000 XP on).
  static int NivelPorExperiencia(int xp, int nivelAtual);
  // Adds money or XP, saturating at the 32-bit limits.
  static void AdicionarDinheiro(int valor);
  static void AdicionarExperiencia(int valor);
  // Back to the values before the first load (tests, a new player in the same process).
  static void RestaurarPadroes();

  // For UI controls.
  void NomedoJgador(std::string nome);
  void NumDoJgador(int num);
  const engine::MethodTable* methods() const override;

  // Every saved key in load order, with its kind ("int" or "text").
  struct Chave {
    std::string key;
    bool isInt;
  };
  static std::vector<Chave> Chaves();

 private:
  static void Salvar(bool gravarZerados);
};

}  // namespace game
