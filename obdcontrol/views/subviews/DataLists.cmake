# The Standard List of the current-data subviews (its tests, with the
# vehicle information view's texts, are the views').
target_sources(obdsubviews PRIVATE src/DataListViewBase.cpp src/CurrentDataView.cpp)
