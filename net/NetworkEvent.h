#pragma once
// What the network dispatcher reports to its listeners (values as stored; 7 and 8 are unused).

enum class NetworkEvent : int
{
    RequestStarted = 0,        // payload: the operation's name
    RequestSucceeded = 1,      // payload: a short report
    RequestFailed = 2,         // payload: the failure text
    AuthenticationExpired = 3, // no payload: a web-service call was answered 401
    SyncStarted = 4,           // no payload for a full sync, "presets" when it reaches its preset step
    SyncSucceeded = 5,         // payload: the step's report
    SyncFailed = 6,            // payload: the failure
    AiAdjustCompleted = 9,     // payload: object with "presetName", "presetId", "aiChangeSummary"
    AiAdjustFailed = 10        // payload: the failure text
};
