#pragma once

namespace http_server_core_impl {

// Where a section reader stands after taking what its device held: it waits
// for more bytes, its section is complete, or the request fails with the
// status to answer.
struct ReadProgress
{
    enum State { Waiting, Complete, Failed };

    // The answers a reader gives to a request it cannot take.
    enum FailureStatus {
        BadRequest = 400,
        LengthRequired = 411,
        ContentTooLarge = 413,
        UriTooLong = 414,
        HeaderFieldsTooLarge = 431,
        InternalServerError = 500,
        NotImplemented = 501,
        InsufficientStorage = 507,
    };

    static ReadProgress waiting() { return {Waiting, 0}; }
    static ReadProgress complete() { return {Complete, 0}; }
    static ReadProgress failed(FailureStatus status) { return {Failed, status}; }

    State state;
    // The status of a failed read; 0 otherwise.
    int statusCode;
};

} // namespace http_server_core_impl
