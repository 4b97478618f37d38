#pragma once

class QString;
class QUrl;

// The URL handed to the desktop for `address`: a bare host name (no scheme) gets "https://".
QUrl urlForAddress(const QString& address);

// Hands `address` to the desktop's default handler (normally the web browser). Returns
// whether it was handed over.
bool openUrl(const QString& address);
