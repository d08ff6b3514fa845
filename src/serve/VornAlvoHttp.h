#pragma once
// The target of a request line as a URL of this service.
#include <QByteArrayView>
#include <QUrl>

#include <optional>

// The URL `alvo` names, judged against the request's Host header `host`: a path
// ("/v1/scales?x=1", a leading "//" being part of the path, never a host), or an
// absolute http:// URL whose host and port are the Host header's.  Nothing for any
// other target, to be refused with 400: HTTP takes an absolute target's authority
// over the Host header, so serving "http://evil.example/..." while the access rules
// judged "Host: 127.0.0.1" would let the two tell different stories.
std::optional<QUrl> UrlDoAlvo(QByteArrayView alvo, QByteArrayView host);
