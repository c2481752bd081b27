// Translation of recognised lines between Chinese and English through the Microsoft
// Translator text API (version 3.0), one blocking request per line on the recognition
// worker thread. A failed translation is an empty result, and the line keeps its text.
#pragma once

#include <atomic>
#include <string>

#include "recognition/HttpReply.h"
#include "recognition/ServiceSettings.h"

namespace CKaTranslate {

// Chooses the direction (English to Chinese for mostly-Latin text, otherwise Chinese to
// English) and sets result to the translation. result is untouched for an empty text and
// emptied when the translation fails.
void Translate_Microsoft(const std::wstring& strText, std::wstring& strResult,
                         const ServiceSettings& settings,
                         const std::atomic<bool>* pCancel = nullptr);

// One request from language strFrom to strTo ("en", "zh"); empty on any failure, and
// without a request when no translator key is configured.
std::wstring Translate_Microsoft(const std::wstring& strText, const std::string& strFrom,
                                 const std::string& strTo, const ServiceSettings& settings,
                                 const std::atomic<bool>* pCancel = nullptr);

// False exactly when more than 61.8 % of the UTF-16 units of text are ASCII letters or
// apostrophes; true for an empty text.
bool IsMostlyNonLatin(const std::wstring& strText);

// The request body: [{"Text":"..."}] in UTF-8 with the text escaped as a JSON string.
std::string TranslateBody(const std::wstring& strText);

// The texts of a reply body joined without a separator, escapes decoded; empty when the
// body is not an array around an object with "translations", or when they are empty.
std::string TranslationOfReply(const std::string& strBody);

}  // namespace CKaTranslate

// POSTs body to the Translator host's /translate?api-version=3.0&from=...&to=... with the
// key, its region and the JSON content type, through the proxy when one is configured.
// Returns libcurl's result code.
int TranslateRequest(HttpReply& reply, const ServiceSettings& settings, const std::string& strBody,
                     const std::string& strFrom, const std::string& strTo);
