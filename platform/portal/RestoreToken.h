#pragma once

#include <string>

// The portal's restore token: what lets a later start of the program reuse the user's approval
// without asking again. The one thing the program keeps between runs, in
// $XDG_STATE_HOME/kolorwart/portal-restore-token (XDG_STATE_HOME defaults to ~/.local/state).

// Where the token is kept; empty when there is no home folder to keep it in.
std::string RestoreTokenPath();
// The kept token, or empty.
std::string LoadRestoreToken();
// Keeps `token` for the next start (an empty one removes the file). Failing to keep it is not an
// error: the next start then asks the user again.
void SaveRestoreToken(const std::string& token);
