/*
 * Declares the whole-file reader used to load a certificate bundle.
 */
#pragma once

#include <QByteArray>
#include <QString>

namespace qtaux_network_impl {

bool readBundleFile(const QString &path, QByteArray *out);

} // namespace qtaux_network_impl
