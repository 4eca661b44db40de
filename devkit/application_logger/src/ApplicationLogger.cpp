/*
 * Every caller gets one static ApplicationLoggerImpl, built on the first call.
 */
#include "ApplicationLogger.h"

#include "impl/ApplicationLoggerImpl.h"

ApplicationLogger *ApplicationLogger::instance()
{
    static application_logger_impl::ApplicationLoggerImpl logger;
    return &logger;
}

#include "moc_ApplicationLogger.cpp"
