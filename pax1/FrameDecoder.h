// The tester's files turned into COM results for the tester object: loading
// the definitions and tables from the location folder with their errors, and
// decoding each frame into the parameter collection, which is built from the
// first frame decoded after it was dropped.
#pragma once

#include "DnvPax1Comm.h"
#include "pax1/ParameterTable.h"

#include "kvcom/ComPtr.h"

#include <string>

namespace pax1 {

class CFrameDecoder {
public:
    CFrameDecoder();

    // S_OK or the file error, with its text as error information.
    HRESULT LoadDefinitions(const std::string& location, unsigned fileId);
    HRESULT LoadKeyedTable(const std::string& location, unsigned key);
    // Builds the collection from this frame when there is none, then writes
    // this frame's values into its members; DNVERR_TESTERRESPONSEERROR when
    // the collection cannot be built.
    HRESULT Decode(const FrameBytes& frame);
    // Drops the collection (the next frame builds it again) and the previous frame.
    void DropCollection();
    void ForgetPrevious() { m_hasPrevious = false; }

    IDnvPax1ParameterCollection* Collection() const { return m_collection.get(); }
    const ParameterTable& Table() const { return m_table; }

private:
    HRESULT Build(const FrameBytes& first);

    ParameterTable m_table;
    DecodeTexts m_texts;
    kvcom::com_ptr<IDnvPax1ParameterCollection> m_collection;
    FrameBytes m_previous;
    bool m_hasPrevious = false;
};

// The HRESULT and text of a file error.
HRESULT fileError(LoadError error);

} // namespace pax1
