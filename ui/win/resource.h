#pragma once
// Resource and control numbers of the Windows wizard, shared by quillon.rc
// and the pages.

#define IDI_QUILLON 128

#define IDD_WIZLOADFILE 106
#define IDD_WIZSELECTPORT 107
#define IDD_WIZINTRO1 108
#define IDD_WIZCONNECT 109
#define IDD_WIZINTRO2 110

// The pictures of the verdict, drawn for 96 and for 192 dots per inch.
#define IDB_FAILURE 140
#define IDB_SUCCESS 141
#define IDB_FAILURE_LARGE 142
#define IDB_SUCCESS_LARGE 143

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define IDC_BROWSE 1001
#define IDC_HEADER 1002
#define IDC_PORTS 1003
#define IDC_PATH 1005
#define IDC_PROGRESS 1006
#define IDC_LOG 1007
#define IDC_VERSION 1008
#define IDC_HEADING 1010
#define IDC_WARNING1 1011
#define IDC_WARNING2 1012
#define IDC_STATUS 1013
#define IDC_FAILURE 1014
#define IDC_SUCCESS 1015
#define IDC_PORT_PROMPT 1016
#define IDC_ADDRESS 1018
#define IDC_ADDRESS_QUESTION 1019
#define IDC_METER_NOTE 1020
// Why a run failed, where the progress bar was.
#define IDC_REASON 1021

// The system's standard Copy command.
#define ID_EDIT_COPY 57634
