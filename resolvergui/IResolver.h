// What the resolver thread asks of the library, through the dialog.
#pragma once

class IResolver {
public:
    virtual ~IResolver() = default;
    virtual void Execute(const char* request, char* address, char* port) = 0;
    virtual int UpdateState() = 0;
    virtual void Cancel() = 0;
};
