#pragma once
// The start-up screens: splash, terms, news and update notes.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

// The splash screen: a notice, then the credit line, then the terms screen.
class TelaApresentacao : public engine::Component {
 public:
  engine::Ref<engine::Text> texto;          // the credit line
  engine::Ref<engine::Text> txtComunicado;  // the notice
  std::string cena = "TelaEula";
  engine::Ref<engine::Entity> logo;
  void start() override;
  engine::Routine Tempo();
  // The credit line of the current language (a setting: "creditos.pt", "creditos.es", "creditos.en").
  static std::string LinhaCreditos();
};

// The terms screen, asked once and remembered.
class TelaEula : public engine::Component {
 public:
  engine::Ref<engine::Entity> conteudo;
  engine::Ref<engine::Entity> eulaBR, eulaUSA, eulaESP;
  engine::Ref<engine::Text> btnAceitar;
  engine::Ref<engine::Entity> btnOK;
  engine::Ref<engine::Toggle> tique;
  std::string termoLido;
  std::string cena = "TelaNovidades";
  void start() override;
  void update() override;
  void Botao_AceitarEula();
  const engine::MethodTable* methods() const override;
};

// The news screen: a picture per language, more behind the next-picture button.
class TelaNovidades : public engine::Component {
 public:
  std::vector<std::shared_ptr<const engine::Texture>> imagens;  // 0 Portuguese, 1 Spanish, 2 English, then more
  engine::Ref<engine::RawImage> imagenPrincipal;
  int num = 0;
  engine::Ref<engine::Entity> botoaOk;
  engine::Ref<engine::Entity> botaoProxima;  // offered only while a next picture exists
  void start() override;
  void update() override;
  engine::Routine Tempo();
  void Botao_ProximaImagem();
  void Botao_Sair();
  const engine::MethodTable* methods() const override;

 private:
  void mostrar(size_t indice);
};

// What changed in this version, shown once from the main menu.
class TelaNotasAtualizacao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTitulo, txtNota;
  void start() override;
  void Botao();
  const engine::MethodTable* methods() const override;
};

}  // namespace game

namespace game {

// The cloud-save screens: this version keeps progress on the device only, and
// says so; the button returns to the main menu through the loading screen.
class TelaNuvem : public engine::Component {
 public:
  engine::Ref<engine::Text> mensagem;
  void start() override;
  void Voltar();
  static std::string Mensagem();
  const engine::MethodTable* methods() const override;
};

}  // namespace game
