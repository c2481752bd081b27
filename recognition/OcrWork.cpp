/*
 * Carries one recognition through from picture to finished lines. OcrWork picks the online or
 * offline path by whether a service is configured; both fill the same list and return false when
 * there is nothing to hand over, having set a status text themselves unless the work was
 * cancelled. Translation then rewrites the texts in place, and the sink receives the whole list in
 * a single call at the end.
 */
#include "recognition/OcrWork.h"

#include <chrono>
#include <thread>
#include <vector>

#include "kacommon/json/JsonValue.h"
#include "recognition/HttpReply.h"
#include "recognition/JpegEncode.h"
#include "recognition/KaTranslate.h"
#include "recognition/OcrRequest.h"
#include "recognition/TesseractEngine.h"

namespace {

// A null flag means the work cannot be cancelled.
bool Cancelled(const std::atomic<bool>* pCancel) {
    return pCancel && pCancel->load();
}

// Online: false after reporting the failure.
bool RecogniseOnline(const OcrJob& job, IOcrWorkSink& sink, const std::atomic<bool>* pCancel,
                     RecognisedLines& lines) {
    std::vector<BYTE> jpeg;
    EncodeJpeg(job.image, jpeg);
    HttpReply reply(job.settings);
    reply.m_pCancel = pCancel;
    const int nResult = OcrPostImage(reply, job.settings, jpeg.data(), jpeg.size());
    // Tested before nResult, so that a request broken off by the cancel is not reported as a
    // failed connection.
    if (Cancelled(pCancel)) return false;
    if (nResult != 0) {
        sink.SetStatusText(g_szOcrConnectFailed);
        return false;
    }
    CJsonValue document;
    if (!document.Parse(reply.m_strBody.c_str(), g_nOcrMaxReplyNodes)) {
        // Not a JSON object (or far too large a one): say so, rather than leave
        // "Identifying..." up for ever.
        sink.SetStatusText(g_szOcrFailed);
        return false;
    }
    std::wstring strStatus;
    const SIZE pictureSize{job.image.GetWidth(), job.image.GetHeight()};
    if (!ParseOcrResult(document, job.settings.OcrReplyHasPages(), pictureSize, lines, strStatus,
                        pCancel)) {
        // Parsing also stops on a cancel, and then its false result is no failure to show.
        if (!Cancelled(pCancel)) sink.SetStatusText(strStatus);
        return false;
    }
    return true;
}

bool RecogniseOffline(const OcrJob& job, IOcrWorkSink& sink, const std::atomic<bool>* pCancel,
                      RecognisedLines& lines) {
    CTesseractEngine& engine = CTesseractEngine::Instance();
    if (!engine.Preload()) {
        sink.SetStatusText(g_szOcrOfflineMissing);
        return false;
    }
    if (!engine.Recognise(job.image, lines, pCancel)) {
        if (!Cancelled(pCancel)) sink.SetStatusText(g_szOcrFailed);
        return false;
    }
    return true;
}

}  // namespace

void OcrWork(const OcrJob& job, IOcrWorkSink& sink, const std::atomic<bool>* pCancel) {
    RecognisedLines lines;
    const bool bOk = job.settings.HasOcrService() ? RecogniseOnline(job, sink, pCancel, lines)
                                                  : RecogniseOffline(job, sink, pCancel, lines);
    if (!bOk) return;
    if (job.nMode == g_nOcrModeTranslate) {
        for (RecognisedLine& line : lines) {
            // Checked before each line because every translation is a separate call; a cancel
            // drops the lines already translated too.
            if (Cancelled(pCancel)) return;
            std::wstring strResult;
            CKaTranslate::Translate_Microsoft(line.strText, strResult, job.settings, pCancel);
            // An empty result keeps the recognised text, so a failed translation does not blank
            // the line. It is still marked as translated and so laid out like the others.
            if (!strResult.empty()) line.strText = std::move(strResult);
            line.bTranslated = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Catches a cancel that came during the last translation or just after recognition.
    if (Cancelled(pCancel)) return;
    sink.TakeLines(std::move(lines));
}
