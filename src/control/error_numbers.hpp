#pragma once
// The numbers of the failures that stop the program through the error log "errorfile.log": one
// name for each, so that a stop names its failure and the log's message line is found by it.
namespace talven {

enum class ErrorNumber : int {
    DefaultsNotOpened = 1,                // input/defaults.txt cannot be opened
    DefaultsFault = 2,                    // a key or value of defaults.txt is missing or refused
    ParameterFileNotTaken = 3,            // the parameter file cannot be opened
    DataFileNotOpened = 4,                // the discharge data file cannot be opened (or its name is refused)
    DataFileFault = 5,                    // the column list of the data file, or a subbasin without its column
    DataStartMissing = 6,                 // the data file holds no record of the start date
    DataEndMissing = 7,                   // the data file ends before the record of the last step
    StateFileNotOpened = 8,               // input/statevar.dmp cannot be opened
    StateFileFault = 9,                   // input/statevar.dmp cannot be read
    StateFileNotCreated = 10,             // output/statevar.dmp cannot be created
    StateFileNotWritten = 11,             // output/statevar.dmp cannot be written
    RadiationTableFault = 12,             // input/radmat.par cannot be opened or read
    MetDefaultsFault = 13,                // input/MetDefaults.txt cannot be opened or is refused
    PrecipitationFileFault = 14,          // the precipitation file cannot be opened or read
    TemperatureFileFault = 15,            // the temperature file cannot be opened or read
    EvapotranspirationFileFault = 16,     // the potential-evapotranspiration file cannot be opened or read
    PrecipitationStartMissing = 17,       // the precipitation file holds no record of the start date
    TemperatureStartMissing = 18,         // the same for the temperature file
    EvapotranspirationStartMissing = 19,  // the same for the potential-evapotranspiration file
    ZonesForCellsFault = 20,              // the zones-for-cells file cannot be opened or read
    InputFolderMissing = 77,              // the working folder holds no folder input/
    OutputFolderMissing = 88,             // the working folder holds no folder output/
};

// The number as the log writes it.
constexpr int number_of(ErrorNumber number) { return static_cast<int>(number); }

}  // namespace talven
