# Sourced by the scripts that compare result files of two runs (tools/record_regression.sh,
# tools/run_arm_example.sh): the clock time of a run as the runoff and statistics files write it
# beside the title ("23:41 13.12.2026"), an extended regular expression. Lines with it differ
# between any two runs and are left out of a comparison.
CLOCK_STAMP='[0-9]{2}:[0-9]{2} [0-9]{2}\.[0-9]{2}\.[ 0-9]{3}[0-9]'
