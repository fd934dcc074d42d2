#pragma once

class ClientDataSet;

// Field lists of the customer table (odberatl.xw) and the job table (akce.xw).
void DefineCustomerFields(ClientDataSet &customers);
void DefineJobFields(ClientDataSet &jobs);
