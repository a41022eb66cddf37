/*
 * Builds the characters' animator controller as plain data: states that pose or swing named body
 * parts, and transitions tested on "Speed", "isGrounded" and "Die". The part names must match the
 * entities that construirModelo creates. The table is built once and then shared read-only.
 */
#include "content/characters/animacoes.h"

namespace content {

using game::AnimatorCondition;
using game::AnimatorController;
using game::AnimatorState;
using game::AnimatorTransition;
using game::PartSwing;
using Kind = AnimatorCondition::Kind;

namespace {

// Legs and arms swinging in opposition about the hips and shoulders (degrees).
std::vector<PartSwing> passada(float pernas, float bracos, float inclinacao) {
  // Each leg shares its phase with the arm on the other side, and the two pairs are 0.5 apart.
  // Arms also lean by a fifth of their swing: 24 degrees gives a base of -4.8.
  return {
      {"PernaE", {}, {pernas, 0, 0}, 0.0f},  {"PernaD", {}, {pernas, 0, 0}, 0.5f},
      {"BracoE", {-bracos * 0.2f, 0, 0}, {bracos, 0, 0}, 0.5f}, {"BracoD", {-bracos * 0.2f, 0, 0}, {bracos, 0, 0}, 0.0f},
      {"Corpo", {inclinacao, 0, 0}, {}, 0.0f},
  };
}

AnimatorController construir() {
  AnimatorController c;
  c.name = "Personagem";
  c.defaultState = "Idle";
  c.states = {
      {"Idle", 0.4f, {{"BracoE", {0, 0, 4}, {2, 0, 0}, 0}, {"BracoD", {0, 0, -4}, {2, 0, 0}, 0.5f}, {"Cabeca", {}, {1.5f, 0, 0}, 0}}},
      {"Walk", 1.6f, passada(28, 24, 3)},
      {"Run", 2.6f, passada(48, 44, 10)},
      {"Jump", 0.0f, {{"PernaE", {-40, 0, 0}, {}, 0}, {"PernaD", {12, 0, 0}, {}, 0},
                      {"BracoE", {-140, 0, 10}, {}, 0}, {"BracoD", {-140, 0, -10}, {}, 0}}},
      {"Morte", 0.0f, {{"Modelo", {-90, 0, 0}, {}, 0}, {"BracoE", {-170, 0, 0}, {}, 0}, {"BracoD", {-170, 0, 0}, {}, 0}}},
  };
  const AnimatorCondition noChao{"isGrounded", Kind::IsTrue, 0}, noAr{"isGrounded", Kind::IsFalse, 0};
  const AnimatorCondition correndo{"Speed", Kind::Greater, kVelocidadeCorrer};
  const AnimatorCondition andando{"Speed", Kind::Greater, kVelocidadeAndar};
  const AnimatorCondition devagar{"Speed", Kind::Less, kVelocidadeCorrer};
  const AnimatorCondition parado{"Speed", Kind::Less, kVelocidadeAndar};
  // Rows from one state run from the strictest condition to the loosest: landing at Speed 0.8
  // satisfies all three Jump rows, and Run is listed first. Morte has no way out.
  c.transitions = {
      {"", "Morte", {{"Die", Kind::Trigger, 0}}},
      {"Idle", "Jump", {noAr}}, {"Walk", "Jump", {noAr}}, {"Run", "Jump", {noAr}},
      {"Jump", "Run", {noChao, correndo}}, {"Jump", "Walk", {noChao, andando}}, {"Jump", "Idle", {noChao}},
      {"Idle", "Run", {correndo}}, {"Idle", "Walk", {andando}},
      {"Walk", "Run", {correndo}}, {"Walk", "Idle", {parado}},
      {"Run", "Idle", {parado}}, {"Run", "Walk", {devagar}},
  };
  return c;
}

}  // namespace

// Built on the first call; later callers get the same object.
std::shared_ptr<const AnimatorController> controladorPersonagem() {
  static const auto controller = std::make_shared<const AnimatorController>(construir());
  return controller;
}

}  // namespace content
