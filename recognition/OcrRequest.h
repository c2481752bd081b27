// The recognition request to an Azure Computer Vision resource (Image Analysis, feature
// Read) and the reading of its reply into RecognisedLine records.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "kacommon/json/JsonValue.h"
#include "platform/WinTypes.h"
#include "recognition/HttpReply.h"
#include "recognition/RecognisedLine.h"
#include "recognition/ServiceSettings.h"

// Status texts of a failed recognition, as the result window shows them.
inline constexpr wchar_t g_szOcrConnectFailed[] =
    L"Image recognition failed: The server could not be connected";
inline constexpr wchar_t g_szOcrFailed[] = L"Image recognition falied";

// "https://" + host + "/computervision/imageanalysis:analyze" + the query of api-version,
// features=Read, gender-neutral-caption=False and language=en, in that (ascending) order.
std::string OcrRequestUrl(const ServiceSettings& settings);

// One HTTPS POST of the JPEG bytes with the subscription key, through the proxy when one
// is configured; a redirect is followed only to the same host (HttpPerformFollowingSameHost).
// Returns libcurl's result code (0: a reply, whatever its status, is in reply.m_strBody).
int OcrPostImage(HttpReply& reply, const ServiceSettings& settings, const BYTE* pJpeg,
                 std::size_t nBytes);

// Bounds on what a reply may make, far above any real one (a 4096 x 4096 picture of small
// print holds a few thousand lines): the nodes of the parsed reply (CJsonValue::Parse) and
// the lines taken from it.
inline constexpr std::size_t g_nOcrMaxReplyNodes = std::size_t(1) << 21;
inline constexpr std::size_t g_nOcrMaxLines = 10000;

// Reads a parsed reply. bPages: the preview shape, readResult.pages[].lines[] with
// "content" and "boundingBox" (8 numbers: x, y of the top-left, top-right, bottom-right
// and bottom-left corners); otherwise the generally available shape,
// readResult.blocks[].lines[] with "text" and "boundingPolygon" (four {x, y} points in
// the same order). Without a non-empty readResult the reply is a failure: strStatus
// becomes its error message, or g_szOcrFailed, and false is returned. Otherwise lines gets
// every line with a full box (others are left out; after g_nOcrMaxLines the rest), texts
// decoded, and true is returned. Each edge of a box is clipped to the picture of
// pictureSize, so a line is never larger than the picture. pCancel, when it becomes true,
// ends the reading with false and no status.
bool ParseOcrResult(const CJsonValue& document, bool bPages, SIZE pictureSize,
                    RecognisedLines& lines, std::wstring& strStatus,
                    const std::atomic<bool>* pCancel = nullptr);
