#include "platform/Instance.h"

// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The place is a mutex of the session named after the user; its holder keeps a message-only
// window of a class named after the user too. A later start, or a command from the command line,
// sends the holder the command's word in WM_COPYDATA, with a window of its own for the answer,
// which the holder sends back ("ok", or "refused" and the reason) before the first send returns.
// Both ends look at whose process the other window belongs to: only the same user's count. The
// later start lets the holder take the foreground (it has it, being the program the user just
// started).

namespace {

constexpr ULONG_PTR kCommandTag = 0x4B57434D;  // "KWCM": a command's word
constexpr ULONG_PTR kAnswerTag = 0x4B57414E;   // "KWAN": the answer
constexpr UINT kAnswerTime = 5000;             // ms for the holder to answer

struct THandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using THandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, THandleCloser>;
struct TWindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using TWindow = std::unique_ptr<std::remove_pointer_t<HWND>, TWindowDestroyer>;
struct TLocalFree {
  void operator()(void* memory) const { LocalFree(memory); }
};

// The user a process runs as, as a SID's text; empty when it cannot be read.
std::wstring ProcessUser(DWORD process) {
  const THandle handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process));
  if (!handle) return {};
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(handle.get(), TOKEN_QUERY, &rawToken)) return {};
  const THandle token(rawToken);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
    return {};
  LPWSTR text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
    return {};
  const std::unique_ptr<wchar_t, TLocalFree> held(text);
  return text;
}

const std::wstring& OwnUser() {
  static const std::wstring user = ProcessUser(GetCurrentProcessId());
  return user;
}

bool SameUser(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process != 0 && !OwnUser().empty() && ProcessUser(process) == OwnUser();
}

std::wstring MutexName() {
  return L"Local\\Kolorwart.Instance." + OwnUser();
}
std::wstring HolderClass() {
  return L"Kolorwart.Instance." + OwnUser();
}
constexpr wchar_t kAnswerClass[] = L"Kolorwart.Answer";

// A message-only window of a class registered for it, handing its messages to `Procedure`.
template <class Owner>
TWindow MessageWindow(const wchar_t* className, Owner* owner) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
               self != nullptr && message == WM_COPYDATA) {
      return self->Received(reinterpret_cast<HWND>(wParam),
                            *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
  };
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassExW(&windowClass);
  return TWindow(CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, owner));
}

std::string TextOf(const COPYDATASTRUCT& data) {
  return data.lpData == nullptr ? std::string()
                                : std::string(static_cast<const char*>(data.lpData), data.cbData);
}

LRESULT SendText(HWND to, HWND from, ULONG_PTR tag, const std::string& text, bool* answered) {
  COPYDATASTRUCT data{tag, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
  DWORD_PTR result = 0;
  const LRESULT sent =
      SendMessageTimeoutW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                          reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kAnswerTime, &result);
  if (answered != nullptr) *answered = sent != 0;
  return static_cast<LRESULT>(result);
}

class TMutexPlace : public TInstancePlace {
 public:
  TMutexPlace(THandle mutex, TCommandHandler carryOut)
      : mutex_(std::move(mutex)), carryOut_(std::move(carryOut)), class_(HolderClass()) {
    window_ = MessageWindow(class_.c_str(), this);
  }

  LRESULT Received(HWND asker, const COPYDATASTRUCT& data) {
    if (data.dwData != kCommandTag || data.cbData > 64 || !SameUser(asker)) return FALSE;
    const std::optional<TInstanceCommand> command = CommandFromWord(TextOf(data));
    if (!command) return FALSE;  // not a command: ignored
    const std::optional<std::string> refusal = carryOut_(*command);
    SendText(asker, window_.get(), kAnswerTag, refusal ? "refused " + *refusal : "ok", nullptr);
    return TRUE;
  }

 private:
  THandle mutex_;
  TCommandHandler carryOut_;
  std::wstring class_;
  TWindow window_;  // last: its messages reach what is above
};

// The asking side: a window of its own for the answer.
class TAsker {
 public:
  TAsker() : window_(MessageWindow(kAnswerClass, this)) {}

  LRESULT Received(HWND from, const COPYDATASTRUCT& data) {
    if (data.dwData != kAnswerTag || from != holder_) return FALSE;
    answer_ = TextOf(data);
    return TRUE;
  }

  // Sends the command to the holder; its answer, or nothing when it gave none.
  std::optional<std::string> Ask(HWND holder, TInstanceCommand command) {
    holder_ = holder;
    answer_.reset();
    bool delivered = false;
    SendText(holder, window_.get(), kCommandTag, CommandWord(command), &delivered);
    return delivered ? answer_ : std::nullopt;
  }

 private:
  TWindow window_;
  HWND holder_ = nullptr;
  std::optional<std::string> answer_;
};

// The holder's window; the holder may still be starting, its window coming a moment after its
// mutex.
HWND FindHolder(int tries) {
  const std::wstring className = HolderClass();
  for (int tried = 0;; ++tried) {
    if (const HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, className.c_str(), nullptr))
      return holder;
    if (tried + 1 >= tries) return nullptr;
    Sleep(100);
  }
}

}  // namespace

std::unique_ptr<TInstancePlace> TakeInstancePlace(TCommandHandler carryOut) {
  if (OwnUser().empty()) {
    std::fputs("kolorwart: cannot tell which user runs this program; it opens on its own\n",
               stderr);
    return std::make_unique<TInstancePlace>();
  }
  THandle mutex(CreateMutexW(nullptr, FALSE, MutexName().c_str()));
  if (!mutex) return std::make_unique<TInstancePlace>();
  if (GetLastError() != ERROR_ALREADY_EXISTS)
    return std::make_unique<TMutexPlace>(std::move(mutex), std::move(carryOut));
  const HWND holder = FindHolder(50);
  if (holder != nullptr && SameUser(holder)) {
    DWORD process = 0;
    GetWindowThreadProcessId(holder, &process);
    AllowSetForegroundWindow(process);
    TAsker asker;
    if (asker.Ask(holder, TInstanceCommand::Show) == std::string("ok")) return nullptr;
  }
  std::fputs(
      "kolorwart: another Kolorwart holds this session's place but did not answer; this "
      "one opens on its own\n",
      stderr);
  return std::make_unique<TInstancePlace>();
}

TCommandSent SendToRunningInstance(TInstanceCommand command) {
  using R = TCommandSent::TResult;
  const HWND holder = OwnUser().empty() ? nullptr : FindHolder(1);
  if (holder == nullptr || !SameUser(holder))
    return {R::NoneRunning, "no Kolorwart runs in this session"};
  DWORD process = 0;
  GetWindowThreadProcessId(holder, &process);
  AllowSetForegroundWindow(process);
  TAsker asker;
  const std::optional<std::string> answer = asker.Ask(holder, command);
  if (!answer) return {R::NoneRunning, "the running Kolorwart did not answer"};
  if (*answer == "ok") return {R::Done, {}};
  if (answer->rfind("refused ", 0) == 0) return {R::Refused, answer->substr(8)};
  return {R::NoneRunning, "the running Kolorwart gave an answer that is not a command's"};
}
