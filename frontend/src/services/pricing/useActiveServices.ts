import { useMemo } from 'react';
import type { Service, ServiceListOptions } from '../../repository/records';
import { useAsyncData } from '../../repository/useAsyncData';
import { useRepository } from '../../repository/TolvaneProvider';

/**
 * The shop's active services in menu order (the first 200), reloaded after every
 * write. `includeInactive` only changes what is asked for, as the list is filtered here.
 */
export interface ActiveServices {
  /** Empty until the list arrives, and when it could not be read. */
  list: Service[];
  error: string | undefined;
}

export function useActiveServices(includeInactive: boolean): ActiveServices {
  const { repository, revision } = useRepository();
  const services = useAsyncData(() => {
    const options: ServiceListOptions = includeInactive ? { pageSize: 200, includeInactive } : { pageSize: 200 };
    return repository.listServices(options);
  }, [repository, includeInactive], [revision]);
  const list = useMemo(() => services.data?.items.filter((service) => service.active) ?? [], [services.data]);
  return { list, error: services.error };
}
