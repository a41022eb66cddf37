#pragma once
// The room chat: each message goes as a remote call to every client of the
// room, the sender included, and shows on top of the chat view with the
// sender's name in the colour the sender drew. Also the chat button and a
// simple local chat log.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "net/binding/network_view.h"

namespace game {

inline constexpr int kLimiteMensagem = 200;  // characters of one chat message

// The chat widgets of the scene, on the entity tagged "CanvasPrincipal".
class ChatUI : public engine::Component {
 public:
  engine::Ref<engine::Entity> viewport;
  engine::Ref<engine::InputField> inputField;
  engine::Ref<engine::Text> textViewport;
};

class ChatOnline : public engine::Component {
 public:
  engine::Ref<ChatUI> _chatUI;
  int maxMessages = 25;
  engine::Ref<engine::Entity> viewport;
  engine::Ref<engine::InputField> chatBox;
  std::vector<std::string> messageList;
  engine::Ref<net::NetworkView> netonView;
  engine::Ref<engine::Entity> canvasPrincipal;
  engine::Ref<engine::Text> nickName;
  std::string msgRecebida;
  static inline const std::array<std::string, 8> corDasMsg = {
      "<color=red>",  "<color=blue>",    "<color=green>",  "<color=orange>",
      "<color=gold>", "<color=magenta>", "<color=purple>", "<color=saddlebrown>"};
  std::string corNome;

  void start() override;
  void update() override;
  void SendMessageToChat(const std::string& text, const std::string& nickname, const std::string& cor);
  // The receiver: the name shown is the one the service reports for the sender.
  void SendMessageToChatRPC(std::string text, std::string nickname, std::string cor, engine::CallInfo info);
  void MostrarMensagemTela(const std::string& msg, const std::string& nickname, const std::string& cor);
  const engine::MethodTable* methods() const override;

  // A received colour tag without double quotes, when it is one of the eight; else the first.
  static const std::string& CorAceita(const std::string& cor);
  // One chat line: markup in the name and the message shows as text.
  static std::string LinhaChat(const std::string& msg, const std::string& nickname, const std::string& cor);
};

class ChatBotao : public engine::Component {
 public:
  engine::Ref<engine::Entity> chatUI;
  void Botao_Chat();
  const engine::MethodTable* methods() const override;
};

enum class MessageType { playerMessage = 0, info = 1 };

struct Message {
  std::string text;
  engine::Ref<engine::Text> textObject;
  MessageType messageType = MessageType::playerMessage;
};

// A local chat log without network: one text line per message.
class Chat : public engine::Component {
 public:
  int maxMessages = 25;
  engine::Ref<engine::Entity> chatPanel;
  std::function<engine::Text&(engine::Entity& panel)> textObject;  // the line template
  engine::Ref<engine::InputField> chatBox;
  engine::Color playerMessage = engine::Color::white(), info = engine::Color::rgb(255, 196, 0);
  std::vector<Message> messageList;
  void update() override;
  void SendMessageToChat(const std::string& text, MessageType messageType);
  engine::Color MessageTypeColor(MessageType messageType) const;
};

}  // namespace game
