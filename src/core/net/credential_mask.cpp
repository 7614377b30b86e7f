#include "core/net/credential_mask.h"

#include <algorithm>

namespace vidora {
namespace {

constexpr char kMask[] = "***";
constexpr size_t kMaskSize = sizeof(kMask) - 1;
// Where an address ends inside a line of text.
constexpr char kAddressEnd[] = " \t\r\n\"'<>";

// Replaces the query value of `name` (as "name=") wherever it follows "?"
// or "&".
void MaskQueryValue(std::string& text, std::string_view name) {
  size_t at = 0;
  while ((at = text.find(name, at)) != std::string::npos) {
    const bool starts = at > 0 && (text[at - 1] == '?' || text[at - 1] == '&');
    at += name.size();
    if (!starts) continue;
    size_t end = text.find_first_of("&#", at);
    end = std::min(end == std::string::npos ? text.size() : end, text.find_first_of(kAddressEnd, at));
    text.replace(at, end - at, kMask);
    at += kMaskSize;
  }
}

// "scheme://user:password@host" → "scheme://***@host", for every address.
void MaskAuthorities(std::string& text) {
  size_t scheme = 0;
  while ((scheme = text.find("://", scheme)) != std::string::npos) {
    const size_t host = scheme + 3;
    size_t end = text.find_first_of("/?#", host);
    end = std::min(end == std::string::npos ? text.size() : end, text.find_first_of(kAddressEnd, host));
    const size_t at = end > host ? text.rfind('@', end - 1) : std::string::npos;
    if (at != std::string::npos && at >= host) {
      text.replace(host, at - host, kMask);
      end = host + kMaskSize + (end - at);
    }
    scheme = end;
  }
}

void MaskPathSegments(std::string& text, std::string_view kind) {
  size_t at = 0;
  while ((at = text.find(kind, at)) != std::string::npos) {
    at += kind.size();
    for (int segment = 0; segment < 2; ++segment) {
      const size_t end = text.find('/', at);
      if (end == std::string::npos || text.find_first_of(kAddressEnd, at) < end) break;
      text.replace(at, end - at, kMask);
      at += kMaskSize + 1;
    }
  }
}

}  // namespace

std::string MaskCredentials(std::string_view address) {
  std::string text(address);
  MaskAuthorities(text);
  MaskQueryValue(text, "username=");
  MaskQueryValue(text, "password=");
  for (std::string_view kind : {"/live/", "/movie/", "/series/", "/timeshift/"}) MaskPathSegments(text, kind);
  return text;
}

}  // namespace vidora
