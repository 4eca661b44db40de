/*
 * Builds a page of exactly pageSize bytes by filling the space between a fixed head and tail with
 * 'x'.
 */
#include "SmallPage.h"

namespace {

constexpr qsizetype pageSize = 1024;

} // namespace

QByteArray smallPage()
{
    const QByteArray head = "<!DOCTYPE html>\n<html><head><title>load</title></head><body><p>";
    const QByteArray tail = "</p></body></html>\n";
    return head + QByteArray(pageSize - head.size() - tail.size(), 'x') + tail;
}
