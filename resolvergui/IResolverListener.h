// How the resolver thread reports its outcome; called on the worker thread.
#pragma once

class IResolverListener {
public:
    virtual ~IResolverListener() = default;
    virtual void OnResolveComplete(const char* request, const char* address, const char* port) = 0;
    virtual void OnResolveError() = 0;
    virtual void OnResolveCanceled() = 0;
};
