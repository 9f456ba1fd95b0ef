// The configuration as one save reads it. While a CfgDeLaGrabacion is open on
// a database object, each key of the configuration store is read from the
// table once and answered from memory after; a read that failed is not kept
// (the next one asks the table again and fails again), and a key written
// through the store is read again. The keys the earlier saves on that object
// read are read together, with the save's first key. The save closes it at
// its end: a setting another station changes counts from the next save on.
//
//   ModGlobal::CfgDeLaGrabacion cfg(db);
//   ...every Cfg/CfgEn/LeeCfgEn of the save on db...
#pragma once

class DB_Dll;

namespace ModGlobal {

class CfgDeLaGrabacion {
public:
    explicit CfgDeLaGrabacion(DB_Dll& db);
    ~CfgDeLaGrabacion();
    CfgDeLaGrabacion(const CfgDeLaGrabacion&) = delete;
    CfgDeLaGrabacion& operator=(const CfgDeLaGrabacion&) = delete;

private:
    DB_Dll& db_;
};

}  // namespace ModGlobal
