/*
 * Turns a transfer's error code and its detail into a message for the user. The code picks the
 * sentence that says why, and the detail is written into it only for HTTP status, stream and
 * unknown errors. Every message gets the same opening and the same closing line.
 */
#include "download_failure_message.h"

#include "transfer.h"

std::string FailureMessage(std::int32_t error, std::int32_t detail)
{
    std::string why;
    switch (error) {
    case rt::TransferConnectFailed:
        why = "无法连接到下载服务器。";
        break;
    case rt::TransferHttpStatus:
        // A detail of 400 or more reads as a refusal. Anything lower, such as 304 or a 200 without
        // the whole file, reads as an incomplete version.
        why = detail >= 400 ? "服务器拒绝了请求（HTTP " + std::to_string(detail) + "）。"
                            : "服务器没有送来完整的新版本（HTTP " + std::to_string(detail) + "）。";
        break;
    case rt::TransferIncomplete:
        why = "新版本没有完整下载，连接中途断开了。";
        break;
    case rt::TransferTimedOut:
        why = "下载服务器长时间没有响应，或者下载慢得无法完成。";
        break;
    case rt::TransferTooLarge:
        why = "服务器送来的文件大得不像新版本，下载已经停止。";
        break;
    case rt::TransferNotAccepted:
        why = "服务器送来的不是本程序的新版本（也许是一个网页，或者是空的）。";
        break;
    case rt::TransferStreamError:
        why = "服务器送来的数据流中途出错（HTTP/2 流错误，" + std::to_string(detail) + "），新版本没有完整下载。";
        break;
    case rt::TransferLocalFile:
        why = "新版本无法保存到程序所在的文件夹。";
        break;
    case rt::TransferInsecure:
        why = "无法与下载服务器建立安全连接。";
        break;
    default:
        why = "发生了未知错误（" + std::to_string(detail) + "）。";
        break;
    }
    // \r\n breaks the line as Windows message boxes expect.
    return "下载失败：" + why + "\r\n程序没有被更改，可以稍后再试。";
}
