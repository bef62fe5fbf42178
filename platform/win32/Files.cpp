#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

#include "platform/Files.h"
#include "platform/win32/WideText.h"

namespace {

struct TFile {
  HANDLE handle;
  explicit TFile(HANDLE h) : handle(h) {}
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  ~TFile() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  // Closes the file now; true when it was open and closed without an error.
  bool Close() {
    if (handle == INVALID_HANDLE_VALUE) return false;
    const HANDLE h = handle;
    handle = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != FALSE;
  }
};

}  // namespace

bool WriteWholeFile(const std::string& path, std::span<const std::byte> bytes) {
  const std::wstring target = Widen(path);
  // A name nobody else uses: this process's id and the time, and a fresh try when taken.
  const unsigned long long stamp = GetTickCount64() ^ (ULONGLONG{GetCurrentProcessId()} << 32);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::wstring temp =
        target + L"." + std::to_wstring(stamp + static_cast<unsigned>(attempt)) + L".tmp";
    TFile file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    DWORD written = 0;
    const bool ok =
        WriteFile(file.handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file.handle) && file.Close();
    if (ok && MoveFileExW(temp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    file.Close();  // still open when writing failed; closed already when the move failed
    DeleteFileW(temp.c_str());
    return false;
  }
  return false;
}

std::string DumpFilePath() {
  return "d:\\myfile.bmp";
}
