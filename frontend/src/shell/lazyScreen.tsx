import { lazy, type ComponentType } from 'react';

const ignore = () => undefined;

/** A routed screen (or a dialog the shell opens) whose code is a chunk of its own. */
export interface LazyScreen<Props extends object = object> {
  (props: Props): React.JSX.Element;
  /** Fetches the code ahead of its first opening; a failure is left for that opening to show. */
  preload(): Promise<void>;
}

/**
 * A screen fetched the first time its route renders, or earlier through
 * `preload`. Once its code is in, the screen renders at once: a screen still
 * to fetch suspends, and the reveal that follows the loading panel is held
 * back by React for a few hundred milliseconds, which a screen fetched ahead
 * never pays.
 */
export function lazyScreen<Props extends object = object>(load: () => Promise<{ default: ComponentType<Props> }>): LazyScreen<Props> {
  let loaded: ComponentType<Props> | undefined;
  let loading: Promise<{ default: ComponentType<Props> }> | undefined;
  const loadOnce = () =>
    (loading ??= load().then(
      (module) => {
        loaded = module.default;
        return module;
      },
      (error: unknown) => {
        loading = undefined; // a later opening tries again
        throw error;
      },
    ));
  const Suspending = lazy(loadOnce);
  const Screen = (props: Props) => {
    const Loaded = loaded;
    return Loaded === undefined ? <Suspending {...props} /> : <Loaded {...props} />;
  };
  Screen.preload = () => loadOnce().then(ignore, ignore);
  return Screen;
}
