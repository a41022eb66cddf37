#pragma once
// The login screen: the nickname, then the character choice.
#include <string>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

// Disabled in the scene until saved progress is loaded (CarregarDadosSalvos enables it).
class TelaLogin : public engine::Component {
 public:
  engine::Ref<engine::Entity> SelectPlayerCanvas;
  engine::Ref<engine::Entity> conteudo;
  engine::Ref<engine::InputField> NomeLoginInput;
  std::string Nickname;
  engine::Ref<engine::Text> txtApelido;
  engine::Ref<engine::Entity> conteudoIOS;
  void start() override;
  void NomeAleatorio();
  void Botao_Login();
  void BotaoTelaNuvem();
  void Botao_Inscricao();
  const engine::MethodTable* methods() const override;

 private:
  std::string digitado() const;
  void mostrarApelido(const std::string& s);
};

// The login screen's labels in the player's language.
class TelaLoginTraducao : public engine::Component {
 public:
  engine::Ref<engine::Text> txtApelido, btnLogin;
  engine::Ref<engine::Entity> caixaTexto;
  engine::Ref<engine::Text> txtcaixaTexto;
  engine::Ref<engine::Text> txtTituloEscolhaPersonagem;
  void start() override;
};

}  // namespace game
